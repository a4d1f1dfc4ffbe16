// AVX-512 forms of PixelMath.h's source-over, sixteen pixels at a time; included only by files compiled with AVX-512 (F, BW, VL) and AVX2. Every function
// gives exactly the plain values, lane by lane.
#pragma once

#include "kernels/BlendAvx2.h"
#include "kernels/KernelTargets.h"

#include <immintrin.h>

namespace OrbelGdiplus::Avx512 {

// x / 255 rounded, per 16-bit lane, as Avx2::Div255 (x up to 65407).
ORBEL_GDIPLUS_INLINE __m512i Div255(__m512i x) noexcept
{
    return _mm512_mulhi_epu16(_mm512_add_epi16(x, _mm512_set1_epi16(128)), _mm512_set1_epi16(257));
}

// Two pixels per 128-bit lane in 16-bit lanes: Premultiply of the pixel over an opaque
// target, Div255(c x a) + Div255(t x (255 - a)) per colour; the alpha lanes are left
// for the caller to set.
ORBEL_GDIPLUS_INLINE __m512i StraightOverOpaqueWide(__m512i pixel, __m512i target) noexcept
{
    const __m512i alphaWords = _mm512_set4_epi32(0x0F0E0F0E, 0x0F0E0F0E, 0x07060706, 0x07060706);
    const __m512i alpha = _mm512_shuffle_epi8(pixel, alphaWords);
    const __m512i kept = _mm512_sub_epi16(_mm512_set1_epi16(255), alpha);
    return _mm512_add_epi16(Div255(_mm512_mullo_epi16(pixel, alpha)), Div255(_mm512_mullo_epi16(target, kept)));
}

// BlendOver(Premultiply(pixel), target) of sixteen pixels over opaque targets: opaque
// results (a transparent pixel gives the target, an opaque one itself).
ORBEL_GDIPLUS_INLINE __m512i StraightOverOpaque16(__m512i pixels, __m512i target) noexcept
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i low = StraightOverOpaqueWide(_mm512_unpacklo_epi8(pixels, zero), _mm512_unpacklo_epi8(target, zero));
    const __m512i high = StraightOverOpaqueWide(_mm512_unpackhi_epi8(pixels, zero), _mm512_unpackhi_epi8(target, zero));
    return _mm512_or_si512(_mm512_packus_epi16(low, high), _mm512_set1_epi32(static_cast<int>(0xFF000000u)));
}

// BlendOver(Premultiply(pixel), target) of sixteen pixels, of which only the lanes in
// `valid` count (the others give any value): over opaque targets in 512-bit lanes,
// otherwise by the AVX2 form, half by half.
ORBEL_GDIPLUS_INLINE __m512i StraightOver16(__m512i pixels, __m512i target, __mmask16 valid) noexcept
{
    const __m512i alphaMask = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    if (_mm512_mask_cmpneq_epi32_mask(valid, _mm512_and_si512(target, alphaMask), alphaMask) == 0)
        return StraightOverOpaque16(pixels, target);
    const __m256i low = Avx2::BlendStraightOver8(_mm512_castsi512_si256(pixels), _mm512_castsi512_si256(target));
    const __m256i high =
        Avx2::BlendStraightOver8(_mm512_extracti64x4_epi64(pixels, 1), _mm512_extracti64x4_epi64(target, 1));
    return _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1);
}

// BlendOver of sixteen premultiplied samples over transparent targets (alpha 0, any
// colour): the target keeps no share, so a sample of alpha 0 gives the target and any
// other its own colour unpremultiplied, as Avx2::UnpremultiplyWide does it.
ORBEL_GDIPLUS_INLINE __m512i PremultipliedOverTransparent16(__m512i sample, __m512i target) noexcept
{
    const __m512i zero = _mm512_setzero_si512();
    // Alpha indexes the table of 256 entries: every lane gathers inside it.
    const __m512i factors =
        _mm512_i32gather_epi32(_mm512_srli_epi32(sample, 24), reinterpret_cast<const int*>(Avx2::kPairedFactors.data()), 4);
    const auto unpremultiply = [&](__m512i wide, __m512i pairedFactors) {
        const __m512i scaled = _mm512_mullo_epi16(wide, pairedFactors);
        const __m512i colour = _mm512_srli_epi16(_mm512_add_epi16(scaled, _mm512_set1_epi16(128)), 8);
        // The alpha words stay the sample's.
        return _mm512_mask_blend_epi16(static_cast<__mmask32>(0x88888888u), colour, wide);
    };
    const __m512i low = unpremultiply(_mm512_unpacklo_epi8(sample, zero), _mm512_unpacklo_epi32(factors, factors));
    const __m512i high = unpremultiply(_mm512_unpackhi_epi8(sample, zero), _mm512_unpackhi_epi32(factors, factors));
    const __mmask16 transparent = _mm512_testn_epi32_mask(sample, _mm512_set1_epi32(static_cast<int>(0xFF000000u)));
    return _mm512_mask_blend_epi32(transparent, _mm512_packus_epi16(low, high), target);
}

// BlendOver of sixteen premultiplied samples over target pixels, of which only the lanes
// in `valid` count: over opaque targets the target's share is 255 - sa exactly and the
// result opaque; over transparent ones it is nothing; otherwise by the AVX2 form, half by
// half.
ORBEL_GDIPLUS_INLINE __m512i PremultipliedOver16(__m512i sample, __m512i target, __mmask16 valid) noexcept
{
    const __m512i alphaMask = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    if (_mm512_mask_test_epi32_mask(valid, target, alphaMask) == 0)
        return PremultipliedOverTransparent16(sample, target);
    if (_mm512_mask_cmpneq_epi32_mask(valid, _mm512_and_si512(target, alphaMask), alphaMask) == 0) {
        const __m512i zero = _mm512_setzero_si512();
        const __m512i alphaWords = _mm512_set4_epi32(0x0F0E0F0E, 0x0F0E0F0E, 0x07060706, 0x07060706);
        const auto over = [&](__m512i wide, __m512i under) {
            const __m512i kept = _mm512_sub_epi16(_mm512_set1_epi16(255), _mm512_shuffle_epi8(wide, alphaWords));
            return _mm512_add_epi16(wide, Div255(_mm512_mullo_epi16(under, kept)));
        };
        return _mm512_packus_epi16(over(_mm512_unpacklo_epi8(sample, zero), _mm512_unpacklo_epi8(target, zero)),
                                   over(_mm512_unpackhi_epi8(sample, zero), _mm512_unpackhi_epi8(target, zero)));
    }
    const __m256i low = Avx2::BlendOver8(_mm512_castsi512_si256(sample), _mm512_castsi512_si256(target));
    const __m256i high = Avx2::BlendOver8(_mm512_extracti64x4_epi64(sample, 1), _mm512_extracti64x4_epi64(target, 1));
    return _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1);
}

} // namespace OrbelGdiplus::Avx512
