// The blend of BlendRow.h with AVX2, eight pixels per step: BlendRowSse2's arithmetic in
// 256-bit registers. Runs of opaque overlay pixels (an opaque canvas, most of it the
// destination's own bytes) are copied eight at a time, and written only where they differ
// from the destination; runs of transparent ones are skipped. Built for 64-bit Linux
// only, compiled for AVX2 function by function, and chosen at run time where the
// processor has it.
#include "BlendRowKernels.h"

#if defined(ORBEL_HAVE_BLEND_AVX2)

#include <immintrin.h>

#include <algorithm>
#include <cstddef>

namespace {

// Four pixels as sixteen 16-bit lanes (two per 128-bit half), alpha in lanes 3 and 7 of
// each half. (x + 127) / 255 == (t + (t >> 8)) >> 8 with t = x + 128, for x <= 65152.
__attribute__((target("avx2"), always_inline)) inline __m256i BlendFourPixels(__m256i overlay,
                                                                              __m256i destination) noexcept
{
    const __m256i alphaLanes = _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
    const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(overlay, _MM_SHUFFLE(3, 3, 3, 3)),
                                                 _MM_SHUFFLE(3, 3, 3, 3));
    const __m256i inverse = _mm256_sub_epi16(_mm256_set1_epi16(255), alpha);
    // The alpha lane blends 255 over the destination's alpha.
    const __m256i source = _mm256_or_si256(overlay, alphaLanes);
    __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(source, alpha), _mm256_mullo_epi16(destination, inverse));
    t = _mm256_add_epi16(t, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

} // namespace

__attribute__((target("avx2"))) void BlendRowAvx2(std::span<BYTE> destination, std::span<const BYTE> overlay) noexcept
{
    const std::size_t pixels = std::min(destination.size(), overlay.size()) / 4;
    const std::size_t vectorPixels = pixels & ~std::size_t(7);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    BYTE* d = destination.data();
    const BYTE* s = overlay.data();
    for (std::size_t i = 0; i < vectorPixels; i += 8) {
        const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * i));
        const __m256i alpha = _mm256_and_si256(src, alphaMask);
        auto* to = reinterpret_cast<__m256i*>(d + 4 * i);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, alphaMask)) == -1) {
            // Pixels that already hold the result are not written again: a picture composed
            // over itself leaves its memory clean.
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(src, _mm256_loadu_si256(to))) != -1)
                _mm256_storeu_si256(to, src);
            continue;
        }
        if (_mm256_testz_si256(src, alphaMask))
            continue;
        const __m256i dst = _mm256_loadu_si256(to);
        const __m256i low = BlendFourPixels(_mm256_unpacklo_epi8(src, zero), _mm256_unpacklo_epi8(dst, zero));
        const __m256i high = BlendFourPixels(_mm256_unpackhi_epi8(src, zero), _mm256_unpackhi_epi8(dst, zero));
        _mm256_storeu_si256(to, _mm256_packus_epi16(low, high));
    }
    BlendRowSse2(destination.subspan(4 * vectorPixels), overlay.subspan(4 * vectorPixels));
}

#endif
