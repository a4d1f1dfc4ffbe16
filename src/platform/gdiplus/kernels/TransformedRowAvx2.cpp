// AVX2 transformed-row kernels: eight target pixels per step (bilinear: the source pixels
// fetched pair by pair, which is faster here than gathering them); the pixels left over
// go through the SSE2 kernels, and runs over windows too large for 32-bit lanes through
// the plain ones.
#include "kernels/TransformedRow.h"

#if defined(ORBEL_GDIPLUS_AVX2)

#  include "kernels/BlendAvx2.h"
#  include "kernels/NearestLanesAvx2.h"

namespace OrbelGdiplus {
namespace {

using Avx2::Lanes;
using Avx2::Nearest8;
using Avx2::Offsets;
using Avx2::StartLane;
using Avx2::StepLanes;


// Channels of four pixels, two per register: pixel pairs (0, 2) and (1, 3) of the four,
// each 128-bit half one pixel's four 32-bit channel sums, rounded.
struct FourSums {
    __m256i oEven;
    __m256i oOdd;
};

ORBEL_GDIPLUS_INLINE FourSums Bilinear4Sums(const std::uint32_t* window, std::size_t pitch, __m128i offsets,
                                            __m256i leftWeights, __m256i rightWeights) noexcept
{
    alignas(16) int at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), offsets);
    const auto pair = [window](int offset) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(window + offset));
    };
    const auto two = [&](int a, int b) { return _mm_unpacklo_epi64(pair(a), pair(b)); };
    const int w = static_cast<int>(pitch);
    const __m256i top = _mm256_inserti128_si256(_mm256_castsi128_si256(two(at[0], at[1])), two(at[2], at[3]), 1);
    const __m256i bottom =
        _mm256_inserti128_si256(_mm256_castsi128_si256(two(at[0] + w, at[1] + w)), two(at[2] + w, at[3] + w), 1);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i round = _mm256_set1_epi32(8192);
    const __m256i even = _mm256_unpacklo_epi8(top, bottom);
    const __m256i odd = _mm256_unpackhi_epi8(top, bottom);
    const __m256i evenSum =
        _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi8(even, zero), _mm256_shuffle_epi32(leftWeights, 0x00)),
                         _mm256_madd_epi16(_mm256_unpackhi_epi8(even, zero), _mm256_shuffle_epi32(rightWeights, 0x00)));
    const __m256i oddSum =
        _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi8(odd, zero), _mm256_shuffle_epi32(leftWeights, 0x55)),
                         _mm256_madd_epi16(_mm256_unpackhi_epi8(odd, zero), _mm256_shuffle_epi32(rightWeights, 0x55)));
    return {_mm256_srli_epi32(_mm256_add_epi32(evenSum, round), 14),
            _mm256_srli_epi32(_mm256_add_epi32(oddSum, round), 14)};
}

// BilinearSample of eight positions.
ORBEL_GDIPLUS_INLINE __m256i Bilinear8(const TransformedRow& row, const Lanes& at) noexcept
{
    const __m256i offsets = Offsets(at, static_cast<int>(row.nWindowPitch));
    const __m256i seven = _mm256_set1_epi32(127);
    const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(at.oX, 9), seven);
    const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(at.oY, 9), seven);
    const __m256i vertical = _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(128), fy), _mm256_slli_epi32(fy, 16));
    const __m256i fxBoth = _mm256_or_si256(fx, _mm256_slli_epi32(fx, 16));
    const __m256i left = _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_set1_epi16(128), fxBoth), vertical);
    const __m256i right = _mm256_mullo_epi16(fxBoth, vertical);
    // Pixels k and k + 1 of each four in the halves that the gathers' unpacking gives.
    const __m256i firstFour = _mm256_setr_epi32(0, 1, 0, 1, 2, 3, 2, 3);
    const __m256i lastFour = _mm256_setr_epi32(4, 5, 4, 5, 6, 7, 6, 7);
    const FourSums a =
        Bilinear4Sums(row.pWindow, row.nWindowPitch, _mm256_castsi256_si128(offsets),
                      _mm256_permutevar8x32_epi32(left, firstFour), _mm256_permutevar8x32_epi32(right, firstFour));
    const FourSums b =
        Bilinear4Sums(row.pWindow, row.nWindowPitch, _mm256_extracti128_si256(offsets, 1),
                      _mm256_permutevar8x32_epi32(left, lastFour), _mm256_permutevar8x32_epi32(right, lastFour));
    const __m256i packed =
        _mm256_packus_epi16(_mm256_packs_epi32(a.oEven, a.oOdd), _mm256_packs_epi32(b.oEven, b.oOdd));
    return _mm256_permute4x64_epi64(packed, 0xD8);
}

// The run from pixel `from` on, through the narrower kernel.
void Finish(const TransformedRow& row, std::size_t from, TransformedRowKernel narrower) noexcept
{
    if (from < row.nCount)
        narrower(RunFrom(row, from));
}

// The last pixels of a nearest run, fewer than eight, in one masked step: the lanes past
// the run sample the window's first pixel, as transparent, and write nothing.
ORBEL_GDIPLUS_INLINE void NearestTail(const TransformedRow& row, const Lanes& at, std::size_t from) noexcept
{
    const __m256i valid = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(row.nCount - from)),
                                             _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i sample = _mm256_and_si256(Nearest8(row, {_mm256_and_si256(at.oX, valid), _mm256_and_si256(at.oY, valid)}), valid);
    int* target = reinterpret_cast<int*>(row.pTarget + 4 * from);
    _mm256_maskstore_epi32(target, valid, Avx2::BlendStraightOver8(sample, _mm256_maskload_epi32(target, valid)));
}

// The bilinear samples are premultiplied; the nearest ones are the source's own pixels.
ORBEL_GDIPLUS_INLINE bool Transparent(__m256i sample, bool straight) noexcept
{
    const __m256i alpha = straight ? _mm256_and_si256(sample, _mm256_set1_epi32(static_cast<int>(0xFF000000u))) : sample;
    return _mm256_testz_si256(alpha, alpha);
}

template <__m256i (*Sample8)(const TransformedRow&, const Lanes&), bool kStraight>
void DrawRow(const TransformedRow& row, TransformedRowKernel narrower) noexcept
{
    if (!FitsNarrowLanes(row))
        return narrower(row);
    std::size_t i = 0;
    Lanes at{StartLane(row.nX, row.nStepX), StartLane(row.nY, row.nStepY)};
    const __m256i stepX = StepLanes(row.nStepX);
    const __m256i stepY = StepLanes(row.nStepY);
    for (; i + 8 <= row.nCount; i += 8) {
        const __m256i sample = Sample8(row, at);
        if (!Transparent(sample, kStraight)) {
            auto* target = reinterpret_cast<__m256i*>(row.pTarget + 4 * i);
            const __m256i old = _mm256_loadu_si256(target);
            _mm256_storeu_si256(target,
                                kStraight ? Avx2::BlendStraightOver8(sample, old) : Avx2::BlendOver8(sample, old));
        }
        at.oX = _mm256_add_epi32(at.oX, stepX);
        at.oY = _mm256_add_epi32(at.oY, stepY);
    }
    if constexpr (kStraight) {
        if (i < row.nCount)
            NearestTail(row, at, i);
    } else {
        Finish(row, i, narrower);
    }
}
} // namespace

void BilinearRowAvx2(const TransformedRow& row) noexcept { DrawRow<Bilinear8, false>(row, BilinearRowSse2); }

void NearestRowAvx2(const TransformedRow& row) noexcept { DrawRow<Nearest8, true>(row, NearestRowSse2); }

} // namespace OrbelGdiplus

#endif
