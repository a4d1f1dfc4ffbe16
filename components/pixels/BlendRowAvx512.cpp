// The blend of BlendRow.h with AVX-512 (F and BW), sixteen pixels per step: BlendRowAvx2's
// arithmetic in 512-bit registers, and its handling of runs: opaque overlay pixels are
// written only where they differ from the destination, fully transparent steps are
// skipped. The row's last pixels take one more step under a lane mask, which neither reads
// nor writes a byte past either span. Built where the AVX2 kernel is, compiled for AVX-512
// function by function, and chosen at run time where the processor has it.
#include "BlendRowKernels.h"

#if defined(ORBEL_HAVE_BLEND_AVX512)

#include <immintrin.h>

#include <algorithm>
#include <cstddef>

#define ORBEL_BLEND_AVX512 __attribute__((target("avx512f,avx512bw")))

namespace {

// Eight pixels as thirty-two 16-bit lanes, alpha in the top lane of each 64 bits.
// (x + 127) / 255 == (t + (t >> 8)) >> 8 with t = x + 128, for x <= 65152.
ORBEL_BLEND_AVX512 __attribute__((always_inline)) inline __m512i BlendEightPixels(__m512i overlay,
                                                                                 __m512i destination) noexcept
{
    const __m512i alphaLanes = _mm512_set1_epi64(0x00FF000000000000LL);
    const __m512i alpha = _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(overlay, _MM_SHUFFLE(3, 3, 3, 3)),
                                                 _MM_SHUFFLE(3, 3, 3, 3));
    const __m512i inverse = _mm512_sub_epi16(_mm512_set1_epi16(255), alpha);
    // The alpha lane blends 255 over the destination's alpha.
    const __m512i source = _mm512_or_si512(overlay, alphaLanes);
    __m512i t = _mm512_add_epi16(_mm512_mullo_epi16(source, alpha), _mm512_mullo_epi16(destination, inverse));
    t = _mm512_add_epi16(t, _mm512_set1_epi16(128));
    return _mm512_srli_epi16(_mm512_add_epi16(t, _mm512_srli_epi16(t, 8)), 8);
}

// The pixels of lanes (a bit per pixel) at to: src's where the overlay is opaque and
// differs, the blend where it is neither opaque nor fully transparent. Reads and writes
// only the lanes named.
ORBEL_BLEND_AVX512 __attribute__((always_inline)) inline void BlendSixteen(BYTE* to, const BYTE* from,
                                                                          __mmask16 lanes) noexcept
{
    const __m512i alphaMask = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    const __m512i src = _mm512_maskz_loadu_epi32(lanes, from);
    const __m512i alpha = _mm512_and_si512(src, alphaMask);
    const __mmask16 opaque = _mm512_mask_cmpeq_epi32_mask(lanes, alpha, alphaMask);
    const __mmask16 visible = _mm512_mask_test_epi32_mask(lanes, src, alphaMask);
    if (visible == 0)
        return;
    const __m512i dst = _mm512_maskz_loadu_epi32(lanes, to);
    if (opaque == lanes) {
        // Pixels that already hold the result are not written again: a picture composed
        // over itself leaves its memory clean.
        _mm512_mask_storeu_epi32(to, _mm512_mask_cmpneq_epi32_mask(lanes, src, dst), src);
        return;
    }
    const __m512i zero = _mm512_setzero_si512();
    const __m512i low = BlendEightPixels(_mm512_unpacklo_epi8(src, zero), _mm512_unpacklo_epi8(dst, zero));
    const __m512i high = BlendEightPixels(_mm512_unpackhi_epi8(src, zero), _mm512_unpackhi_epi8(dst, zero));
    _mm512_mask_storeu_epi32(to, visible, _mm512_packus_epi16(low, high));
}

} // namespace

ORBEL_BLEND_AVX512 void BlendRowAvx512(std::span<BYTE> destination, std::span<const BYTE> overlay) noexcept
{
    const std::size_t pixels = std::min(destination.size(), overlay.size()) / 4;
    BYTE* d = destination.data();
    const BYTE* s = overlay.data();
    std::size_t i = 0;
    for (; i + 16 <= pixels; i += 16)
        BlendSixteen(d + 4 * i, s + 4 * i, static_cast<__mmask16>(0xFFFF));
    if (i < pixels)
        BlendSixteen(d + 4 * i, s + 4 * i, static_cast<__mmask16>((1u << (pixels - i)) - 1u));
}

#endif
