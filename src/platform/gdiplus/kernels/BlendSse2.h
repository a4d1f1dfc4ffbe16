// SSE2 forms of PixelMath.h's arithmetic, four pixels at a time; included only by the
// SSE2 kernel files. Every function gives exactly the plain values, lane by lane.
#pragma once

#include "kernels/KernelTargets.h"
#include "kernels/PixelMath.h"

#include <emmintrin.h>

namespace OrbelGdiplus::Sse2 {

// x / 255 rounded, per 16-bit lane: (x + 128) x 257 >> 16 is PixelMath.h's
// (x + 128 + ((x + 128) >> 8)) >> 8 for x up to 65407 (any product of two bytes).
ORBEL_GDIPLUS_INLINE __m128i Div255(__m128i x) noexcept
{
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Each pixel's alpha in all four of its lanes; two pixels of 16-bit lanes per register.
ORBEL_GDIPLUS_INLINE __m128i BroadcastAlpha(__m128i wide) noexcept
{
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(wide, 0xFF), 0xFF);
}

ORBEL_GDIPLUS_INLINE __m128i Select(__m128i mask, __m128i ifSet, __m128i ifClear) noexcept
{
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
}

// Two pixels of BlendOver before the unpremultiplication: premultiplied colour lanes and
// the final alpha in the alpha lanes.
ORBEL_GDIPLUS_INLINE __m128i BlendPremultipliedWide(__m128i sample, __m128i target) noexcept
{
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i sa = BroadcastAlpha(sample);
    const __m128i kept = Div255(_mm_mullo_epi16(BroadcastAlpha(target), _mm_sub_epi16(_mm_set1_epi16(255), sa)));
    const __m128i colour = _mm_add_epi16(sample, Div255(_mm_mullo_epi16(target, kept)));
    return Select(alphaLanes, _mm_add_epi16(sa, kept), colour);
}

// The unpremultiplication factors of two pixels, each in its four lanes.
ORBEL_GDIPLUS_INLINE __m128i FactorsWide(__m128i blended) noexcept
{
    const std::uint32_t f0 = kUnpremultiplyFactors[_mm_extract_epi16(blended, 3)];
    const std::uint32_t f1 = kUnpremultiplyFactors[_mm_extract_epi16(blended, 7)];
    const __m128i pair = _mm_unpacklo_epi16(_mm_cvtsi32_si128(static_cast<int>(f0 | (f1 << 16))), _mm_setzero_si128());
    const __m128i twice = _mm_or_si128(pair, _mm_slli_epi32(pair, 16));
    return _mm_unpacklo_epi32(twice, twice);
}

ORBEL_GDIPLUS_INLINE __m128i UnpremultiplyWide(__m128i blended) noexcept
{
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i scaled = _mm_mullo_epi16(blended, FactorsWide(blended));
    const __m128i colour = _mm_srli_epi16(_mm_add_epi16(scaled, _mm_set1_epi16(128)), 8);
    return Select(alphaLanes, blended, colour);
}

// Two pixels of BlendOver over opaque targets: the target's share is 255 - sa exactly,
// the result opaque, and a transparent sample gives the target back.
ORBEL_GDIPLUS_INLINE __m128i BlendOverOpaqueWide(__m128i sample, __m128i target) noexcept
{
    const __m128i kept = _mm_sub_epi16(_mm_set1_epi16(255), BroadcastAlpha(sample));
    return _mm_add_epi16(sample, Div255(_mm_mullo_epi16(target, kept)));
}

// BlendOver of four premultiplied samples over four target pixels.
ORBEL_GDIPLUS_INLINE __m128i BlendOver4(__m128i sample, __m128i target) noexcept
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i sampleAlpha = _mm_and_si128(sample, alphaMask);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(sampleAlpha, alphaMask)) == 0xFFFF)
        return sample;
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(target, alphaMask), alphaMask)) == 0xFFFF)
        return _mm_packus_epi16(BlendOverOpaqueWide(_mm_unpacklo_epi8(sample, zero), _mm_unpacklo_epi8(target, zero)),
                                BlendOverOpaqueWide(_mm_unpackhi_epi8(sample, zero), _mm_unpackhi_epi8(target, zero)));
    const __m128i transparent = _mm_cmpeq_epi32(sampleAlpha, zero);
    __m128i low = BlendPremultipliedWide(_mm_unpacklo_epi8(sample, zero), _mm_unpacklo_epi8(target, zero));
    __m128i high = BlendPremultipliedWide(_mm_unpackhi_epi8(sample, zero), _mm_unpackhi_epi8(target, zero));
    __m128i result = _mm_packus_epi16(low, high);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(result, alphaMask), alphaMask)) != 0xFFFF)
        result = _mm_packus_epi16(UnpremultiplyWide(low), UnpremultiplyWide(high));
    return Select(transparent, target, result);
}

// Four pixels premultiplied (PixelMath.h's Premultiply).
ORBEL_GDIPLUS_INLINE __m128i Premultiply4(__m128i pixels) noexcept
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i low = _mm_unpacklo_epi8(pixels, zero);
    const __m128i high = _mm_unpackhi_epi8(pixels, zero);
    const __m128i lowResult = Select(alphaLanes, low, Div255(_mm_mullo_epi16(low, BroadcastAlpha(low))));
    const __m128i highResult = Select(alphaLanes, high, Div255(_mm_mullo_epi16(high, BroadcastAlpha(high))));
    return _mm_packus_epi16(lowResult, highResult);
}

} // namespace OrbelGdiplus::Sse2
