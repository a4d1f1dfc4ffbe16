// The chroma key of ChromaKeyRow.h with SSE2, four pixels per step. Since the weights of
// each chroma axis sum to 0, Cb and Cr are sums over u = B - G and v = R - G alone:
// 256 Cb = 128 u - 43 v and 256 Cr = 128 v - 21 u, one _mm_madd_epi16 each on (u, v)
// lane pairs. (Cb, Cr) then share one 32-bit lane as two 16-bit halves, shifted and
// offset by the key together, and one more _mm_madd_epi16 squares and sums them; every
// value fits its lanes (|dCb|, |dCr| <= 4080). Pixels outside the soft band, nearly all of
// a keyed picture, get alpha 0 or their own alpha by masks; pixels inside take theirs
// from the band table one by one.
#include "ChromaKeyRowKernels.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>

namespace {

struct Constants {
    __m128i m_oLowBytes = _mm_set1_epi16(0x00FF);
    __m128i m_oCb = _mm_set_epi16(-43, 128, -43, 128, -43, 128, -43, 128);
    __m128i m_oCr = _mm_set_epi16(128, -21, 128, -21, 128, -21, 128, -21);
    __m128i m_oLowHalf = _mm_set1_epi32(0xFFFF);
    __m128i m_oColour = _mm_set1_epi32(0x00FFFFFF);
    __m128i m_oAlpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
};

// Squared chroma distances of four pixels to the key, whose (Cb, Cr) is keyPair.
__m128i Distances(__m128i pixels, const Constants& c, __m128i keyPair) noexcept
{
    const __m128i blueRed = _mm_and_si128(pixels, c.m_oLowBytes);
    const __m128i greenAlpha = _mm_srli_epi16(pixels, 8);
    const __m128i greens =
        _mm_shufflehi_epi16(_mm_shufflelo_epi16(greenAlpha, _MM_SHUFFLE(2, 2, 0, 0)), _MM_SHUFFLE(2, 2, 0, 0));
    const __m128i uv = _mm_sub_epi16(blueRed, greens);
    const __m128i cb = _mm_madd_epi16(uv, c.m_oCb), cr = _mm_madd_epi16(uv, c.m_oCr);
    __m128i pairs = _mm_or_si128(_mm_and_si128(cb, c.m_oLowHalf), _mm_slli_epi32(cr, 16));
    pairs = _mm_sub_epi16(_mm_srai_epi16(pairs, 4), keyPair);
    return _mm_madd_epi16(pairs, pairs);
}

// Four pixels of which some lie inside the band: alphas from the table.
__m128i KeyInBand(const ChromaKey& key, __m128i pixels, __m128i distances, const Constants& c) noexcept
{
    alignas(16) int32_t d[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(d), distances);
    __m128i alpha = _mm_set_epi32(ChromaKeyAlpha(key, d[3]), ChromaKeyAlpha(key, d[2]), ChromaKeyAlpha(key, d[1]),
                                  ChromaKeyAlpha(key, d[0]));
    if (key.m_bComposeAlpha)
        alpha = _mm_min_epi16(alpha, _mm_srli_epi32(pixels, 24)); // both below 256: high halves are 0
    return _mm_or_si128(_mm_and_si128(pixels, c.m_oColour), _mm_slli_epi32(alpha, 24));
}

} // namespace

void ChromaKeyRowSse2(const ChromaKey& key, std::span<const BYTE> source, std::span<BYTE> destination) noexcept
{
    const std::size_t pixels = std::min(source.size(), destination.size()) / 4;
    const std::size_t vectorPixels = pixels & ~std::size_t(3);
    const Constants c;
    const __m128i keyPair = _mm_set1_epi32(static_cast<int>((key.m_nKeyCb & 0xFFFF) | (key.m_nKeyCr << 16)));
    const __m128i keyedUpTo = _mm_set1_epi32(key.m_nKeyedUpTo);
    const __m128i belowOpaque = _mm_set1_epi32(key.m_nOpaqueFrom - 1);
    const BYTE* s = source.data();
    BYTE* d = destination.data();
    for (std::size_t i = 0; i < vectorPixels; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * i));
        const __m128i distances = Distances(p, c, keyPair);
        const __m128i notKeyed = _mm_cmpgt_epi32(distances, keyedUpTo);
        const __m128i opaque = _mm_cmpgt_epi32(distances, belowOpaque);
        __m128i out;
        if (_mm_movemask_epi8(_mm_xor_si128(notKeyed, opaque)) != 0)
            out = KeyInBand(key, p, distances, c);
        else if (key.m_bComposeAlpha) // alpha 255 keeps the pixel's own: min(255, a) = a
            out = _mm_and_si128(p, _mm_or_si128(c.m_oColour, opaque));
        else
            out = _mm_or_si128(_mm_and_si128(p, c.m_oColour), _mm_and_si128(opaque, c.m_oAlpha));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), out);
    }
    ChromaKeyRowReference(key, source.subspan(4 * vectorPixels), destination.subspan(4 * vectorPixels));
}

#endif
