// YuvEncodeRow.h with AVX2: luma thirty-two pixels and chroma eight samples per step, the
// arithmetic of the SSE2 kernels in both 128-bit lanes. In-lane shuffles leave pixels and
// samples out of order; they are put back in order before they are stored.
#include "PixelKernels.h"

#if defined(ORBEL_HAVE_AVX2)

#include <immintrin.h>

#include <cstring>

namespace {

ORBEL_KERNEL_INLINE ORBEL_AVX2 __m256i Weights(std::int16_t b, std::int16_t g, std::int16_t r) noexcept
{
    return _mm256_set_epi16(0, r, g, b, 0, r, g, b, 0, r, g, b, 0, r, g, b);
}

ORBEL_KERNEL_INLINE ORBEL_AVX2 __m256i Load(const BYTE* p) noexcept
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

ORBEL_KERNEL_INLINE ORBEL_AVX2 __m256i Shuffle(__m256i a, __m256i b, bool odd) noexcept
{
    const __m256 x = _mm256_castsi256_ps(a), y = _mm256_castsi256_ps(b);
    return _mm256_castps_si256(odd ? _mm256_shuffle_ps(x, y, _MM_SHUFFLE(3, 1, 3, 1))
                                   : _mm256_shuffle_ps(x, y, _MM_SHUFFLE(2, 0, 2, 0)));
}

// Per lane, the sums of the (b, g) and (r, a) products of the two pixels of each half.
ORBEL_KERNEL_INLINE ORBEL_AVX2 __m256i PixelSums(__m256i low, __m256i high, __m256i weights) noexcept
{
    const __m256i a = _mm256_madd_epi16(low, weights), b = _mm256_madd_epi16(high, weights);
    return _mm256_add_epi32(Shuffle(a, b, false), Shuffle(a, b, true));
}

// Luma of eight pixels, in order.
ORBEL_KERNEL_INLINE ORBEL_AVX2 __m256i Luma8(const BYTE* bgra, __m256i weights, __m256i bias) noexcept
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i pixels = Load(bgra);
    const __m256i sums = PixelSums(_mm256_unpacklo_epi8(pixels, zero), _mm256_unpackhi_epi8(pixels, zero), weights);
    return _mm256_srai_epi32(_mm256_add_epi32(sums, bias), 15);
}

// Eight 1 : 2 : 1 footprints of one row, widened and added into sums: samples
// 0, 1 | 2, 3 in low and 4, 5 | 6, 7 in high (lanes apart by a bar).
ORBEL_KERNEL_INLINE ORBEL_AVX2 void AddFootprints(const BYTE* row, __m256i& low, __m256i& high) noexcept
{
    const __m256i zero = _mm256_setzero_si256();
    // Pixels 2j + [0..7] and 2j + [8..15]; the same from one pixel to the left.
    const __m256i first = Load(row), second = Load(row + 32);
    const __m256i firstLeft = Load(row - 4), secondLeft = Load(row + 28);
    const __m256i centres = Shuffle(first, second, false), rights = Shuffle(first, second, true);
    const __m256i lefts = Shuffle(firstLeft, secondLeft, false);
    const __m256i centresLow = _mm256_unpacklo_epi8(centres, zero), centresHigh = _mm256_unpackhi_epi8(centres, zero);
    const __m256i sidesLow = _mm256_add_epi16(_mm256_unpacklo_epi8(lefts, zero), _mm256_unpacklo_epi8(rights, zero));
    const __m256i sidesHigh = _mm256_add_epi16(_mm256_unpackhi_epi8(lefts, zero), _mm256_unpackhi_epi8(rights, zero));
    low = _mm256_add_epi16(low, _mm256_add_epi16(_mm256_add_epi16(centresLow, centresLow), sidesLow));
    high = _mm256_add_epi16(high, _mm256_add_epi16(_mm256_add_epi16(centresHigh, centresHigh), sidesHigh));
}

// Eight chroma values, computed in the order 0, 1, 4, 5 | 2, 3, 6, 7, stored in order.
ORBEL_KERNEL_INLINE ORBEL_AVX2 void StoreEight(BYTE* out, __m256i values) noexcept
{
    const __m256i ordered = _mm256_permutevar8x32_epi32(values, _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7));
    const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(ordered), _mm256_extracti128_si256(ordered, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(words, words));
}

} // namespace

// Luma of the thirty-two pixels at bgra into y.
ORBEL_KERNEL_INLINE ORBEL_AVX2 void Luma32(const BYTE* bgra, BYTE* y, __m256i weights, __m256i bias) noexcept
{
    // packs and packus interleave the lanes; this puts the 32-bit groups back in order.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const __m256i first = _mm256_packs_epi32(Luma8(bgra, weights, bias), Luma8(bgra + 32, weights, bias));
    const __m256i second = _mm256_packs_epi32(Luma8(bgra + 64, weights, bias), Luma8(bgra + 96, weights, bias));
    const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(first, second), order);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(y), bytes);
}

ORBEL_AVX2 void YuvEncodeLumaAvx2(const BYTE* bgra, BYTE* y, std::size_t width, const YuvMatrix& m) noexcept
{
    const __m256i weights = Weights(m.m_nYb, m.m_nYg, m.m_nYr);
    const __m256i bias = _mm256_set1_epi32(m.m_nLumaBias);
    std::size_t i = 0;
    for (; i + 32 <= width; i += 32)
        Luma32(bgra + 4 * i, y + i, weights, bias);
    if (i == width)
        return;
    // The last pixels take one step over a copy on the stack, so that it reads and writes
    // only the row's bytes.
    const std::size_t pixels = width - i;
    alignas(32) BYTE staged[4 * 32] = {};
    alignas(32) BYTE luma[32];
    std::memcpy(staged, bgra + 4 * i, 4 * pixels);
    Luma32(staged, luma, weights, bias);
    std::memcpy(y + i, luma, pixels);
}

ORBEL_AVX2 void YuvEncodeChromaAvx2(const BYTE* row0, const BYTE* row1, bool leftContext, BYTE* u, BYTE* v,
                                    std::size_t width, const YuvMatrix& m) noexcept
{
    // The first samples clamp at the left edge: the SSE2 kernel does them, after which
    // every step has its left neighbour.
    std::size_t j = 0;
    if (!leftContext) {
        const std::size_t first = width < 8 ? width : 8;
        YuvEncodeChromaSse2(row0, row1, false, u, v, first, m);
        if (first == width)
            return;
        j = 4;
    }
    const __m256i uWeights = Weights(m.m_nUb, m.m_nUg, m.m_nUr);
    const __m256i vWeights = Weights(m.m_nVb, m.m_nVg, m.m_nVr);
    const __m256i bias = _mm256_set1_epi32(kChromaBias);
    // A step covers pixels 2j - 1 .. 2j + 15.
    for (; 2 * j + 16 <= width; j += 8) {
        __m256i low = _mm256_setzero_si256(), high = _mm256_setzero_si256();
        AddFootprints(row0 + 8 * j, low, high);
        AddFootprints(row1 + 8 * j, low, high);
        StoreEight(u + j, _mm256_srai_epi32(_mm256_add_epi32(PixelSums(low, high, uWeights), bias), 18));
        StoreEight(v + j, _mm256_srai_epi32(_mm256_add_epi32(PixelSums(low, high, vWeights), bias), 18));
    }
    YuvEncodeChromaSse2(row0 + 8 * j, row1 + 8 * j, true, u + j, v + j, width - 2 * j, m);
}

#endif
