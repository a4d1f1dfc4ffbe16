// AVX-512 transformed-row kernels: sixteen target pixels per step, the run's last ones
// under a lane mask (bilinear: the source pixels fetched pair by pair, the vertical
// weights applied to byte pairs at once); runs over windows too large for 32-bit lanes go through the plain
// kernels.
#include "kernels/TransformedRow.h"

#if defined(ORBEL_GDIPLUS_AVX512)

#  include "kernels/BlendAvx512.h"
#  include "kernels/NearestLanesAvx512.h"

#  include <cstring>

namespace OrbelGdiplus {
namespace {

using Avx512::Lanes;

// Window pixels k and k + 1 at each of eight offsets, a pair per 64-bit lane.
ORBEL_GDIPLUS_INLINE __m512i Pairs8(const std::uint32_t* window, const int* offsets) noexcept
{
    long long bits[8];
    for (int k = 0; k < 8; ++k)
        std::memcpy(&bits[k], window + offsets[k], sizeof bits[k]);
    const __m128i p01 = _mm_insert_epi64(_mm_cvtsi64_si128(bits[0]), bits[1], 1);
    const __m128i p23 = _mm_insert_epi64(_mm_cvtsi64_si128(bits[2]), bits[3], 1);
    const __m128i p45 = _mm_insert_epi64(_mm_cvtsi64_si128(bits[4]), bits[5], 1);
    const __m128i p67 = _mm_insert_epi64(_mm_cvtsi64_si128(bits[6]), bits[7], 1);
    const __m256i low = _mm256_inserti128_si256(_mm256_castsi128_si256(p01), p23, 1);
    const __m256i high = _mm256_inserti128_si256(_mm256_castsi128_si256(p45), p67, 1);
    return _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1);
}

// The channels of the samples at the low (or high) 64-bit lanes of top and bottom, each
// lane's pair reordered to left and right pixel bytes of each channel side by side:
// vertically v = top (128 - fy) + bottom fy, as (127 - fy, fy) byte weights plus top
// (at most 32640, no saturation), then horizontally (128 - fx) vLeft + fx vRight, rounded
// as BilinearSample rounds.
template <bool kHigh>
ORBEL_GDIPLUS_INLINE __m512i BilinearHalf(__m512i top, __m512i bottom, __m512i vertical, __m512i horizontal) noexcept
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i pairs = kHigh ? _mm512_unpackhi_epi8(top, bottom) : _mm512_unpacklo_epi8(top, bottom);
    const __m512i topWords = kHigh ? _mm512_unpackhi_epi8(top, zero) : _mm512_unpacklo_epi8(top, zero);
    const __m512i columns = _mm512_add_epi16(_mm512_maddubs_epi16(pairs, vertical), topWords);
    const __m512i sums = _mm512_madd_epi16(columns, horizontal);
    return _mm512_srli_epi32(_mm512_add_epi32(sums, _mm512_set1_epi32(8192)), 14);
}

// The weights of the samples first, first + 2, .. first + 6 in the four 128-bit lanes.
ORBEL_GDIPLUS_INLINE __m512i SpreadWeights(__m512i weights, int first) noexcept
{
    const __m512i spread = _mm512_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2, 4, 4, 4, 4, 6, 6, 6, 6);
    return _mm512_permutexvar_epi32(_mm512_add_epi32(spread, _mm512_set1_epi32(first)), weights);
}

// Samples first .. first + 7 (per sample: vertical bytes (127 - fy, fy) twice, horizontal
// words (128 - fx, fx)), in 16-bit lanes: 128-bit lane j holds samples first + 2j and
// first + 2j + 1.
ORBEL_GDIPLUS_INLINE __m512i BilinearEight(const TransformedRow& row, const int* offsets, __m512i vertical,
                                           __m512i horizontal, int first) noexcept
{
    // Each pixel pair's bytes as left and right of each channel.
    const __m512i byChannel =
        _mm512_broadcast_i32x4(_mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15));
    const __m512i top = _mm512_shuffle_epi8(Pairs8(row.pWindow, offsets + first), byChannel);
    const __m512i bottom = _mm512_shuffle_epi8(Pairs8(row.pWindow + row.nWindowPitch, offsets + first), byChannel);
    const __m512i even = BilinearHalf<false>(top, bottom, SpreadWeights(vertical, first),
                                             SpreadWeights(horizontal, first));
    const __m512i odd = BilinearHalf<true>(top, bottom, SpreadWeights(vertical, first + 1),
                                           SpreadWeights(horizontal, first + 1));
    return _mm512_packs_epi32(even, odd);
}

// BilinearSample of the sixteen positions; the lanes outside `valid` sample the window's
// first four pixels (inside any window a bilinear run reads).
ORBEL_GDIPLUS_INLINE __m512i Bilinear16(const TransformedRow& row, const Lanes& at, __mmask16 valid) noexcept
{
    alignas(64) int offsets[16];
    _mm512_store_si512(offsets,
                       _mm512_maskz_mov_epi32(valid, Avx512::Offsets(at, static_cast<int>(row.nWindowPitch))));
    const __m512i seven = _mm512_set1_epi32(127);
    const __m512i fx = _mm512_and_si512(_mm512_srli_epi32(at.oX, 9), seven);
    const __m512i fy = _mm512_and_si512(_mm512_srli_epi32(at.oY, 9), seven);
    const __m512i byteWeights = _mm512_or_si512(_mm512_sub_epi32(seven, fy), _mm512_slli_epi32(fy, 8));
    const __m512i vertical = _mm512_or_si512(byteWeights, _mm512_slli_epi32(byteWeights, 16));
    const __m512i horizontal = _mm512_or_si512(_mm512_sub_epi32(_mm512_set1_epi32(128), fx), _mm512_slli_epi32(fx, 16));
    const __m512i packed = _mm512_packus_epi16(BilinearEight(row, offsets, vertical, horizontal, 0),
                                               BilinearEight(row, offsets, vertical, horizontal, 8));
    // Lane j holds samples 2j, 2j + 1, 8 + 2j, 9 + 2j.
    return _mm512_permutexvar_epi32(_mm512_setr_epi32(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15), packed);
}

} // namespace

void BilinearRowAvx512(const TransformedRow& row) noexcept
{
    if (!FitsNarrowLanes(row))
        return BilinearRowPlain(row);
    using namespace Avx512;
    Lanes at{StartLane(row.nX, row.nStepX), StartLane(row.nY, row.nStepY)};
    const __m512i stepX = StepLanes(row.nStepX);
    const __m512i stepY = StepLanes(row.nStepY);
    unsigned char* target = row.pTarget;
    for (std::size_t done = 0; done < row.nCount; done += 16, target += 64) {
        const __mmask16 valid = FirstLanes(row.nCount - done);
        const __m512i sample = Bilinear16(row, at, valid);
        Advance(at, stepX, stepY);
        // Premultiplied: a sample of alpha 0 is 0 throughout and leaves its target.
        const __mmask16 visible = _mm512_mask_test_epi32_mask(valid, sample, sample);
        if (visible == 0)
            continue;
        const __m512i old = _mm512_maskz_loadu_epi32(valid, target);
        _mm512_mask_storeu_epi32(target, valid, PremultipliedOver16(sample, old, valid));
    }
}

void NearestRowAvx512(const TransformedRow& row) noexcept
{
    if (!FitsNarrowLanes(row))
        return NearestRowPlain(row);
    using namespace Avx512;
    const __m512i alphaBytes = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    Lanes at{StartLane(row.nX, row.nStepX), StartLane(row.nY, row.nStepY)};
    const __m512i stepX = StepLanes(row.nStepX);
    const __m512i stepY = StepLanes(row.nStepY);
    unsigned char* target = row.pTarget;
    for (std::size_t done = 0; done < row.nCount; done += 16, target += 64) {
        const __mmask16 valid = FirstLanes(row.nCount - done);
        const __m512i sample = Nearest16(row, at, valid);
        Advance(at, stepX, stepY);
        // Masked-off lanes hold 0, so they are never visible.
        const __mmask16 visible = _mm512_test_epi32_mask(sample, alphaBytes);
        if (visible == 0)
            continue;
        // Opaque samples are drawn as they are.
        if (_mm512_mask_cmpneq_epi32_mask(valid, _mm512_and_si512(sample, alphaBytes), alphaBytes) == 0) {
            _mm512_mask_storeu_epi32(target, valid, sample);
            continue;
        }
        const __m512i old = _mm512_maskz_loadu_epi32(valid, target);
        _mm512_mask_storeu_epi32(target, valid, StraightOver16(sample, old, valid));
    }
}

} // namespace OrbelGdiplus

#endif
