// AVX-512 row kernels: sixteen pixels per step, the row's last ones under a lane mask.
#include "kernels/PixelRows.h"

#if defined(ORBEL_GDIPLUS_AVX512)

#  include "kernels/BlendAvx512.h"
#  include "kernels/NearestLanesAvx512.h"

namespace OrbelGdiplus {

void CopyOverRowAvx512(const unsigned char* source, unsigned char* target, std::size_t count) noexcept
{
    using namespace Avx512;
    const __m512i alphaMask = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    for (std::size_t i = 0; i < count; i += 16) {
        const __mmask16 valid = FirstLanes(count - i);
        const __m512i pixels = _mm512_maskz_loadu_epi32(valid, source + 4 * i);
        const __m512i alpha = _mm512_and_si512(pixels, alphaMask);
        // Transparent pixels leave their targets; opaque ones replace them.
        const __mmask16 written = _mm512_mask_test_epi32_mask(valid, alpha, alpha);
        const __mmask16 opaque = _mm512_cmpeq_epi32_mask(alpha, alphaMask);
        unsigned char* at = target + 4 * i;
        if ((written & ~opaque) == 0) {
            _mm512_mask_storeu_epi32(at, written, pixels);
            continue;
        }
        const __m512i old = _mm512_maskz_loadu_epi32(valid, at);
        // The source as it is where it is opaque or the target transparent.
        const auto verbatim =
            static_cast<__mmask16>(opaque | _mm512_testn_epi32_mask(old, alphaMask));
        __m512i result = pixels;
        if ((written & ~verbatim) != 0)
            result = _mm512_mask_blend_epi32(verbatim, StraightOver16(pixels, old, valid), pixels);
        _mm512_mask_storeu_epi32(at, written, result);
    }
}

void PremultiplyRowAvx512(const unsigned char* source, std::uint32_t* window, std::size_t count) noexcept
{
    using namespace Avx512;
    const __m512i alphaMask = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    const __m512i alphaWords = _mm512_set4_epi32(0x0F0E0F0E, 0x0F0E0F0E, 0x07060706, 0x07060706);
    const __m512i zero = _mm512_setzero_si512();
    // Each pixel's colour lanes times its alpha; its alpha lane kept.
    const auto premultiplied = [&](__m512i wide) {
        return _mm512_mask_blend_epi16(static_cast<__mmask32>(0x88888888u),
                                       Div255(_mm512_mullo_epi16(wide, _mm512_shuffle_epi8(wide, alphaWords))), wide);
    };
    for (std::size_t i = 0; i < count; i += 16) {
        const __mmask16 valid = FirstLanes(count - i);
        __m512i pixels = _mm512_maskz_loadu_epi32(valid, source + 4 * i);
        // Opaque pixels are their own premultiplied form.
        if (_mm512_mask_cmpneq_epi32_mask(valid, _mm512_and_si512(pixels, alphaMask), alphaMask) != 0)
            pixels = _mm512_packus_epi16(premultiplied(_mm512_unpacklo_epi8(pixels, zero)),
                                         premultiplied(_mm512_unpackhi_epi8(pixels, zero)));
        _mm512_mask_storeu_epi32(window + i, valid, pixels);
    }
}

} // namespace OrbelGdiplus

#endif
