// SSE2 transformed-row kernels: four target pixels per step; the pixels left over, and
// runs over windows too large for 32-bit lanes, go through the plain arithmetic.
#include "kernels/TransformedRow.h"

#if defined(ORBEL_GDIPLUS_SSE2)

#  include "kernels/BlendSse2.h"
#  include "kernels/Sampling.h"

namespace OrbelGdiplus {
namespace {

// Fixed-point positions of four pixels, the first in the lowest lane: the upper 16 bits of a lane
// are the whole column or row, the lower 16 the fraction.
struct Lanes {
    __m128i oX;
    __m128i oY;
};

// Positions of pixels i .. i + 3 of the run, in 32-bit lanes (they fit: FitsNarrowLanes).
ORBEL_GDIPLUS_INLINE Lanes StartLanes(const TransformedRow& row) noexcept
{
    // Counts modulo 2^64 and keeps the low 32 bits, so negative steps work too: start 0x30000 with
    // step -0x8000 gives 0x18000 for k = 3.
    auto lane = [](std::uint64_t start, std::int64_t step, int k) {
        return static_cast<int>(static_cast<std::uint32_t>(start + static_cast<std::uint64_t>(step) * k));
    };
    return {_mm_set_epi32(lane(row.nX, row.nStepX, 3), lane(row.nX, row.nStepX, 2), lane(row.nX, row.nStepX, 1),
                          lane(row.nX, row.nStepX, 0)),
            _mm_set_epi32(lane(row.nY, row.nStepY, 3), lane(row.nY, row.nStepY, 2), lane(row.nY, row.nStepY, 1),
                          lane(row.nY, row.nStepY, 0))};
}

ORBEL_GDIPLUS_INLINE __m128i StepLanes(std::int64_t step) noexcept
{
    return _mm_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(step) * 4)));
}

// Window offsets y x pitch + x of four positions.
ORBEL_GDIPLUS_INLINE __m128i Offsets(const Lanes& at, int pitch) noexcept
{
    // The column goes into the low half of each lane and the row into the high half, so one madd
    // gives column x 1 + row x pitch: column 5, row 3 and pitch 100 give 305. The halves multiply
    // as signed 16-bit numbers, so column, row and pitch must each stay at or below 32767.
    const __m128i pairs =
        _mm_or_si128(_mm_srli_epi32(at.oX, 16), _mm_and_si128(at.oY, _mm_set1_epi32(static_cast<int>(0xFFFF0000u))));
    return _mm_madd_epi16(pairs, _mm_set1_epi32((pitch << 16) | 1));
}

template <int K>
ORBEL_GDIPLUS_INLINE __m128i BilinearChannels(const std::uint32_t* window, std::size_t pitch, const int* offsets,
                                              __m128i leftWeights, __m128i rightWeights) noexcept
{
    const __m128i zero = _mm_setzero_si128();
    // Two neighbouring pixels are loaded from this row and two from the next, even at a zero
    // fraction, so the window must also hold the column to the right and the row below.
    const std::uint32_t* top = window + offsets[K];
    // Interleaving the rows sets each channel's upper and lower values side by side, left pixel in
    // the low half, so one madd applies both vertical weights.
    const __m128i rows = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top)),
                                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + pitch)));
    const __m128i left = _mm_madd_epi16(_mm_unpacklo_epi8(rows, zero), _mm_shuffle_epi32(leftWeights, K * 0x55));
    const __m128i right = _mm_madd_epi16(_mm_unpackhi_epi8(rows, zero), _mm_shuffle_epi32(rightWeights, K * 0x55));
    // The four weights sum to 128 x 128 = 16384, so adding half of that and shifting by 14 rounds
    // to nearest and stays within 0..255.
    return _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(left, right), _mm_set1_epi32(8192)), 14);
}

// BilinearSample of four positions.
ORBEL_GDIPLUS_INLINE __m128i Bilinear4(const TransformedRow& row, const Lanes& at) noexcept
{
    alignas(16) int offsets[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(offsets), Offsets(at, static_cast<int>(row.nWindowPitch)));
    const __m128i seven = _mm_set1_epi32(127);
    // Keeps the top seven bits of the fraction: position 0x24000 is column 2 with fx = 0x4000 >> 9
    // = 32, a quarter of 128.
    const __m128i fx = _mm_and_si128(_mm_srli_epi32(at.oX, 9), seven);
    const __m128i fy = _mm_and_si128(_mm_srli_epi32(at.oY, 9), seven);
    const __m128i verticalWeights = _mm_or_si128(_mm_sub_epi32(_mm_set1_epi32(128), fy), _mm_slli_epi32(fy, 16));
    const __m128i fxBoth = _mm_or_si128(fx, _mm_slli_epi32(fx, 16));
    // With fx 32 and fy 64 both left weights are 96 x 64 = 6144 and both right ones 32 x 64 =
    // 2048. The largest product, 16384, still fits the signed 16-bit lanes madd reads.
    const __m128i leftWeights = _mm_mullo_epi16(_mm_sub_epi16(_mm_set1_epi16(128), fxBoth), verticalWeights);
    const __m128i rightWeights = _mm_mullo_epi16(fxBoth, verticalWeights);
    const std::uint32_t* window = row.pWindow;
    const std::size_t pitch = row.nWindowPitch;
    const __m128i p0 = BilinearChannels<0>(window, pitch, offsets, leftWeights, rightWeights);
    const __m128i p1 = BilinearChannels<1>(window, pitch, offsets, leftWeights, rightWeights);
    const __m128i p2 = BilinearChannels<2>(window, pitch, offsets, leftWeights, rightWeights);
    const __m128i p3 = BilinearChannels<3>(window, pitch, offsets, leftWeights, rightWeights);
    return _mm_packus_epi16(_mm_packs_epi32(p0, p1), _mm_packs_epi32(p2, p3));
}

ORBEL_GDIPLUS_INLINE __m128i Nearest4(const TransformedRow& row, const Lanes& at) noexcept
{
    alignas(16) int offsets[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(offsets), Offsets(at, static_cast<int>(row.nWindowPitch)));
    const std::uint32_t* window = row.pWindow;
    const __m128i p01 = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(window[offsets[0]])),
                                           _mm_cvtsi32_si128(static_cast<int>(window[offsets[1]])));
    const __m128i p23 = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(window[offsets[2]])),
                                           _mm_cvtsi32_si128(static_cast<int>(window[offsets[3]])));
    const __m128i pixels = _mm_unpacklo_epi64(p01, p23);
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    // Opaque pixels are the same premultiplied or not, so only a group with some alpha below 255
    // needs Premultiply4.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(pixels, alphaMask), alphaMask)) == 0xFFFF)
        return pixels;
    return Sse2::Premultiply4(pixels);
}

// The run from pixel `from` on, through the plain kernel.
void FinishPlain(const TransformedRow& row, std::size_t from, TransformedRowKernel plain) noexcept
{
    if (from < row.nCount)
        plain(RunFrom(row, from));
}

template <__m128i (*Sample4)(const TransformedRow&, const Lanes&)>
void DrawRow(const TransformedRow& row, TransformedRowKernel plain) noexcept
{
    if (!FitsNarrowLanes(row))
        return plain(row);
    std::size_t i = 0;
    // A run of 10 pixels takes two steps and leaves i at 8, so FinishPlain draws the last two;
    // with fewer than four pixels i stays 0 and it draws them all.
    if (row.nCount >= 4) {
        Lanes at = StartLanes(row);
        const __m128i stepX = StepLanes(row.nStepX);
        const __m128i stepY = StepLanes(row.nStepY);
        const __m128i zero = _mm_setzero_si128();
        for (; i + 4 <= row.nCount; i += 4) {
            const __m128i sample = Sample4(row, at);
            // Four all-zero samples leave the target as it is, so its load and store are skipped;
            // one nonzero pixel sends the whole group to the blend.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(sample, zero)) != 0xFFFF) {
                auto* target = reinterpret_cast<__m128i*>(row.pTarget + 4 * i);
                _mm_storeu_si128(target, Sse2::BlendOver4(sample, _mm_loadu_si128(target)));
            }
            at.oX = _mm_add_epi32(at.oX, stepX);
            at.oY = _mm_add_epi32(at.oY, stepY);
        }
    }
    FinishPlain(row, i, plain);
}

} // namespace

void BilinearRowSse2(const TransformedRow& row) noexcept { DrawRow<Bilinear4>(row, BilinearRowPlain); }

void NearestRowSse2(const TransformedRow& row) noexcept { DrawRow<Nearest4>(row, NearestRowPlain); }

} // namespace OrbelGdiplus

#endif
