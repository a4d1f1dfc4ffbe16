// The chroma of YuvEncodeRow.h with AVX-512 (F, BW, VL), sixteen samples per step: the
// arithmetic of the AVX2 kernel in each 128-bit lane. The row's start without left
// context and its last samples are the AVX2 kernel's, so that nothing outside the rows
// is read and nothing past the samples written.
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

ORBEL_KERNEL_INLINE ORBEL_AVX512 __m512i Load(const BYTE* p) noexcept { return _mm512_loadu_si512(p); }

// Per 128-bit lane, the even (or odd) 32-bit elements of a, then those of b.
ORBEL_KERNEL_INLINE ORBEL_AVX512 __m512i Shuffle(__m512i a, __m512i b, bool odd) noexcept
{
    const __m512 x = _mm512_castsi512_ps(a), y = _mm512_castsi512_ps(b);
    return _mm512_castps_si512(odd ? _mm512_shuffle_ps(x, y, _MM_SHUFFLE(3, 1, 3, 1))
                                   : _mm512_shuffle_ps(x, y, _MM_SHUFFLE(2, 0, 2, 0)));
}

// Per lane, the sums of the (b, g) and (r, a) products of the two pixels of each half.
ORBEL_KERNEL_INLINE ORBEL_AVX512 __m512i PixelSums(__m512i low, __m512i high, __m512i weights) noexcept
{
    const __m512i a = _mm512_madd_epi16(low, weights), b = _mm512_madd_epi16(high, weights);
    return _mm512_add_epi32(Shuffle(a, b, false), Shuffle(a, b, true));
}

// Sixteen 1 : 2 : 1 footprints of one row, widened and added into sums: lane k holds
// samples 2k, 2k + 1 in low and 8 + 2k, 9 + 2k in high.
ORBEL_KERNEL_INLINE ORBEL_AVX512 void AddFootprints(const BYTE* row, __m512i& low, __m512i& high) noexcept
{
    const __m512i zero = _mm512_setzero_si512();
    // Pixels 2j + [0..15] and 2j + [16..31]; the same from one pixel to the left.
    const __m512i first = Load(row), second = Load(row + 64);
    const __m512i firstLeft = Load(row - 4), secondLeft = Load(row + 60);
    const __m512i centres = Shuffle(first, second, false), rights = Shuffle(first, second, true);
    const __m512i lefts = Shuffle(firstLeft, secondLeft, false);
    const __m512i centresLow = _mm512_unpacklo_epi8(centres, zero), centresHigh = _mm512_unpackhi_epi8(centres, zero);
    const __m512i sidesLow = _mm512_add_epi16(_mm512_unpacklo_epi8(lefts, zero), _mm512_unpacklo_epi8(rights, zero));
    const __m512i sidesHigh = _mm512_add_epi16(_mm512_unpackhi_epi8(lefts, zero), _mm512_unpackhi_epi8(rights, zero));
    low = _mm512_add_epi16(low, _mm512_add_epi16(_mm512_add_epi16(centresLow, centresLow), sidesLow));
    high = _mm512_add_epi16(high, _mm512_add_epi16(_mm512_add_epi16(centresHigh, centresHigh), sidesHigh));
}

// Sixteen chroma values, computed with lane k holding 2k, 2k + 1, 8 + 2k, 9 + 2k, clamped
// to 0 .. 255 as packs and packus clamp them, stored in order.
ORBEL_KERNEL_INLINE ORBEL_AVX512 void StoreSixteen(BYTE* out, __m512i values) noexcept
{
    const __m512i order = _mm512_setr_epi32(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15);
    const __m512i ordered = _mm512_max_epi32(_mm512_permutexvar_epi32(order, values), _mm512_setzero_si512());
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm512_cvtusepi32_epi8(ordered));
}

} // namespace

ORBEL_AVX512 void YuvEncodeChromaAvx512(const BYTE* row0, const BYTE* row1, bool leftContext, BYTE* u, BYTE* v,
                                        std::size_t width, const YuvMatrix& m) noexcept
{
    // The first samples clamp at the left edge: the AVX2 kernel does four of them, after
    // which every step has its left neighbour.
    std::size_t j = 0;
    if (!leftContext) {
        const std::size_t first = width < 8 ? width : 8;
        YuvEncodeChromaAvx2(row0, row1, false, u, v, first, m);
        if (first == width)
            return;
        j = 4;
    }
    const __m512i uWeights = Weights(m.m_nUb, m.m_nUg, m.m_nUr);
    const __m512i vWeights = Weights(m.m_nVb, m.m_nVg, m.m_nVr);
    const __m512i bias = _mm512_set1_epi32(kChromaBias);
    // A step covers pixels 2j - 1 .. 2j + 31.
    for (; 2 * j + 32 <= width; j += 16) {
        __m512i low = _mm512_setzero_si512(), high = _mm512_setzero_si512();
        AddFootprints(row0 + 8 * j, low, high);
        AddFootprints(row1 + 8 * j, low, high);
        StoreSixteen(u + j, _mm512_srai_epi32(_mm512_add_epi32(PixelSums(low, high, uWeights), bias), 18));
        StoreSixteen(v + j, _mm512_srai_epi32(_mm512_add_epi32(PixelSums(low, high, vWeights), bias), 18));
    }
    YuvEncodeChromaAvx2(row0 + 8 * j, row1 + 8 * j, true, u + j, v + j, width - 2 * j, m);
}

#endif
