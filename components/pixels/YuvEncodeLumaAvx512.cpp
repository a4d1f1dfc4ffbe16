// The luma of YuvEncodeRow.h with AVX-512 (F, BW, VL), sixty-four pixels per step: the
// arithmetic of the AVX2 kernel in each 128-bit lane. The row's last pixels take steps of
// sixteen under lane masks, so that nothing past the row is read or written.
#include "PixelKernels.h"

#if defined(ORBEL_HAVE_AVX512)

#include <immintrin.h>

namespace {

ORBEL_KERNEL_INLINE ORBEL_AVX512 __m512i Weights(std::int16_t b, std::int16_t g, std::int16_t r) noexcept
{
    const std::uint64_t pixel = static_cast<std::uint16_t>(b) | std::uint64_t{static_cast<std::uint16_t>(g)} << 16 |
                                std::uint64_t{static_cast<std::uint16_t>(r)} << 32;
    return _mm512_set1_epi64(static_cast<long long>(pixel));
}

// Per lane, the (b, g) and (r, a) product sums of the two pixels of a and of b added:
// the weighted sums of the lane's four pixels, in order.
ORBEL_KERNEL_INLINE ORBEL_AVX512 __m512i PixelSums(__m512i low, __m512i high, __m512i weights) noexcept
{
    const __m512 a = _mm512_castsi512_ps(_mm512_madd_epi16(low, weights));
    const __m512 b = _mm512_castsi512_ps(_mm512_madd_epi16(high, weights));
    return _mm512_add_epi32(_mm512_castps_si512(_mm512_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))),
                            _mm512_castps_si512(_mm512_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))));
}

// Luma of sixteen pixels, in order, as 32-bit values.
ORBEL_KERNEL_INLINE ORBEL_AVX512 __m512i Luma16(__m512i pixels, __m512i weights, __m512i bias) noexcept
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i sums = PixelSums(_mm512_unpacklo_epi8(pixels, zero), _mm512_unpackhi_epi8(pixels, zero), weights);
    return _mm512_srai_epi32(_mm512_add_epi32(sums, bias), 15);
}

ORBEL_KERNEL_INLINE ORBEL_AVX512 __m512i Load(const BYTE* p) noexcept { return _mm512_loadu_si512(p); }

} // namespace

ORBEL_AVX512 void YuvEncodeLumaAvx512(const BYTE* bgra, BYTE* y, std::size_t width, const YuvMatrix& m) noexcept
{
    const __m512i weights = Weights(m.m_nYb, m.m_nYg, m.m_nYr);
    const __m512i bias = _mm512_set1_epi32(m.m_nLumaBias);
    // packs and packus interleave the lanes: group g of four pixels lands at dword
    // 4 (g mod 4) + g / 4; this puts the groups back in order.
    const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    std::size_t i = 0;
    for (; i + 64 <= width; i += 64) {
        const BYTE* p = bgra + 4 * i;
        const __m512i first = _mm512_packs_epi32(Luma16(Load(p), weights, bias), Luma16(Load(p + 64), weights, bias));
        const __m512i second = _mm512_packs_epi32(Luma16(Load(p + 128), weights, bias), Luma16(Load(p + 192), weights, bias));
        _mm512_storeu_si512(y + i, _mm512_permutexvar_epi32(order, _mm512_packus_epi16(first, second)));
    }
    for (; i < width; i += 16) {
        const std::size_t pixels = width - i < 16 ? width - i : 16;
        const __mmask16 lanes = static_cast<__mmask16>((1u << pixels) - 1u);
        const __m512i luma = Luma16(_mm512_maskz_loadu_epi32(lanes, bgra + 4 * i), weights, bias);
        // Clamped to 0 .. 255 as packs and packus clamp them above.
        const __m512i clamped = _mm512_max_epi32(luma, _mm512_setzero_si512());
        _mm_mask_storeu_epi8(y + i, lanes, _mm512_cvtusepi32_epi8(clamped));
    }
}

#endif
