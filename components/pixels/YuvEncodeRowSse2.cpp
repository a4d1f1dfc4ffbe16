// YuvEncodeRow.h with SSE2: luma sixteen pixels and chroma four samples per step. Channels
// are widened to 16 bits; the weights are 16 x 16 -> 32-bit multiply-adds over the pixel's
// (blue, green) and (red, alpha) pairs, alpha weighted 0, as the reference computes them.
#include "PixelKernels.h"

#if defined(ORBEL_HAVE_SSE2)

#include <emmintrin.h>

#include <cstring>

namespace {

ORBEL_KERNEL_INLINE __m128i Weights(std::int16_t b, std::int16_t g, std::int16_t r) noexcept { return _mm_set_epi16(0, r, g, b, 0, r, g, b); }

// The sums of the (b, g) and (r, a) products of four pixels, one per lane.
ORBEL_KERNEL_INLINE __m128i PixelSums(__m128i twoPixelsA, __m128i twoPixelsB, __m128i weights) noexcept
{
    const __m128 a = _mm_castsi128_ps(_mm_madd_epi16(twoPixelsA, weights));
    const __m128 b = _mm_castsi128_ps(_mm_madd_epi16(twoPixelsB, weights));
    return _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))),
                         _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))));
}

ORBEL_KERNEL_INLINE __m128i Luma4(const BYTE* bgra, __m128i weights, __m128i bias) noexcept
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgra));
    const __m128i sums = PixelSums(_mm_unpacklo_epi8(pixels, zero), _mm_unpackhi_epi8(pixels, zero), weights);
    return _mm_srai_epi32(_mm_add_epi32(sums, bias), 15);
}

// Pixels 2j - 1 + 2k (lefts), 2j + 2k (centres) and 2j + 1 + 2k (rights), k = 0..3, of a row.
struct Footprints {
    __m128i m_oLefts, m_oCentres, m_oRights;
};

ORBEL_KERNEL_INLINE Footprints Gather(const BYTE* row, std::int32_t leftPixel) noexcept
{
    const __m128 first = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row)));
    const __m128 second = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 16)));
    const __m128i centres = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i rights = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1)));
    const __m128i lefts = _mm_or_si128(_mm_slli_si128(rights, 4), _mm_cvtsi32_si128(leftPixel));
    return {lefts, centres, rights};
}

// Sum of 1 : 2 : 1 over both rows of one half (two samples) of the footprints, 16-bit lanes.
ORBEL_KERNEL_INLINE __m128i Sum(const Footprints& a, const Footprints& b, bool high) noexcept
{
    const __m128i zero = _mm_setzero_si128();
    const auto widen = [&](__m128i x) { return high ? _mm_unpackhi_epi8(x, zero) : _mm_unpacklo_epi8(x, zero); };
    const __m128i centres = _mm_add_epi16(widen(a.m_oCentres), widen(b.m_oCentres));
    const __m128i sides = _mm_add_epi16(_mm_add_epi16(widen(a.m_oLefts), widen(a.m_oRights)),
                                        _mm_add_epi16(widen(b.m_oLefts), widen(b.m_oRights)));
    return _mm_add_epi16(sides, _mm_add_epi16(centres, centres));
}

ORBEL_KERNEL_INLINE void StoreFour(BYTE* out, __m128i values) noexcept
{
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(values, values), values);
    const std::int32_t word = _mm_cvtsi128_si32(bytes);
    std::memcpy(out, &word, 4);
}

ORBEL_KERNEL_INLINE std::int32_t LoadPixel(const BYTE* p) noexcept
{
    std::int32_t word;
    std::memcpy(&word, p, 4);
    return word;
}

} // namespace

void YuvEncodeLumaSse2(const BYTE* bgra, BYTE* y, std::size_t width, const YuvMatrix& m) noexcept
{
    const __m128i weights = Weights(m.m_nYb, m.m_nYg, m.m_nYr);
    const __m128i bias = _mm_set1_epi32(m.m_nLumaBias);
    std::size_t i = 0;
    for (; i + 16 <= width; i += 16) {
        const BYTE* p = bgra + 4 * i;
        const __m128i low = _mm_packs_epi32(Luma4(p, weights, bias), Luma4(p + 16, weights, bias));
        const __m128i high = _mm_packs_epi32(Luma4(p + 32, weights, bias), Luma4(p + 48, weights, bias));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(y + i), _mm_packus_epi16(low, high));
    }
    YuvEncodeLumaReference(bgra + 4 * i, y + i, width - i, m);
}

void YuvEncodeChromaSse2(const BYTE* row0, const BYTE* row1, bool leftContext, BYTE* u, BYTE* v, std::size_t width,
                         const YuvMatrix& m) noexcept
{
    const __m128i uWeights = Weights(m.m_nUb, m.m_nUg, m.m_nUr);
    const __m128i vWeights = Weights(m.m_nVb, m.m_nVg, m.m_nVr);
    const __m128i bias = _mm_set1_epi32(kChromaBias);
    std::size_t j = 0;
    // A step covers pixels 2j - 1 .. 2j + 7.
    for (; 2 * j + 8 <= width; j += 4) {
        const BYTE* a = row0 + 8 * j;
        const BYTE* b = row1 + 8 * j;
        const bool hasLeft = j > 0 || leftContext;
        const Footprints fa = Gather(a, LoadPixel(hasLeft ? a - 4 : a));
        const Footprints fb = Gather(b, LoadPixel(hasLeft ? b - 4 : b));
        const __m128i low = Sum(fa, fb, false), high = Sum(fa, fb, true);
        StoreFour(u + j, _mm_srai_epi32(_mm_add_epi32(PixelSums(low, high, uWeights), bias), 18));
        StoreFour(v + j, _mm_srai_epi32(_mm_add_epi32(PixelSums(low, high, vWeights), bias), 18));
    }
    YuvEncodeChromaReference(row0 + 8 * j, row1 + 8 * j, j > 0 || leftContext, u + j, v + j, width - 2 * j, m);
}

#endif
