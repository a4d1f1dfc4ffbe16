// The blend of BlendRow.h with SSE2, four pixels per step. Channels are widened to 16
// bits: s * a + d * (255 - a) + 127 is at most 65152, and for such x,
// (x + 127) / 255 == (t + (t >> 8)) >> 8 with t = x + 128, exactly. Four opaque
// overlay pixels give the overlay itself and four transparent ones the destination
// itself, exactly as the formula does, without the arithmetic.
#include "BlendRowKernels.h"

#if defined(ORBEL_HAVE_SSE2)

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>

namespace {

// Two pixels as eight 16-bit lanes, blue in lane 0 and alpha in lanes 3 and 7.
__m128i BlendTwoPixels(__m128i overlay, __m128i destination) noexcept
{
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(overlay, _MM_SHUFFLE(3, 3, 3, 3)),
                                              _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    // The alpha lane blends 255 over the destination's alpha.
    const __m128i source = _mm_or_si128(overlay, alphaLanes);
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(source, alpha), _mm_mullo_epi16(destination, inverse));
    t = _mm_add_epi16(t, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

} // namespace

void BlendRowSse2(std::span<BYTE> destination, std::span<const BYTE> overlay) noexcept
{
    const std::size_t pixels = std::min(destination.size(), overlay.size()) / 4;
    const std::size_t vectorPixels = pixels & ~std::size_t(3);
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    BYTE* d = destination.data();
    const BYTE* s = overlay.data();
    for (std::size_t i = 0; i < vectorPixels; i += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * i));
        const __m128i alpha = _mm_and_si128(src, alphaMask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xFFFF) {
            // Pixels that already hold the result are not written again: a picture composed
            // over itself leaves its memory clean.
            const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 4 * i));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(src, dst)) != 0xFFFF)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), src);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF)
            continue;
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 4 * i));
        const __m128i low = BlendTwoPixels(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero));
        const __m128i high = BlendTwoPixels(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), _mm_packus_epi16(low, high));
    }
    BlendRowReference(destination.subspan(4 * vectorPixels), overlay.subspan(4 * vectorPixels));
}

#endif
