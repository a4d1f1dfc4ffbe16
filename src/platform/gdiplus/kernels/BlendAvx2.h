// AVX2 forms of PixelMath.h's arithmetic, eight pixels at a time; included only by the
// AVX2 kernel files. Every function gives exactly the plain values, lane by lane.
#pragma once

#include "kernels/KernelTargets.h"
#include "kernels/PixelMath.h"

#include <immintrin.h>

namespace OrbelGdiplus::Avx2 {

// The unpremultiplication factor of each alpha, twice in one 32-bit value.
constexpr std::array<std::uint32_t, 256> MakePairedFactors() noexcept
{
    std::array<std::uint32_t, 256> paired{};
    for (std::size_t a = 0; a < 256; ++a)
        paired[a] = kUnpremultiplyFactors[a] | (std::uint32_t{kUnpremultiplyFactors[a]} << 16);
    return paired;
}
inline constexpr std::array<std::uint32_t, 256> kPairedFactors = MakePairedFactors();

// x / 255 rounded, per 16-bit lane: (x + 128) x 257 >> 16 is PixelMath.h's
// (x + 128 + ((x + 128) >> 8)) >> 8 for x up to 65407 (any product of two bytes).
ORBEL_GDIPLUS_INLINE __m256i Div255(__m256i x) noexcept
{
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// Each pixel's alpha in all four of its 16-bit lanes.
ORBEL_GDIPLUS_INLINE __m256i BroadcastAlpha(__m256i wide) noexcept
{
    const __m256i alphaWords = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6,
                                                7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    return _mm256_shuffle_epi8(wide, alphaWords);
}

ORBEL_GDIPLUS_INLINE __m256i AlphaLanes() noexcept
{
    return _mm256_set1_epi64x(static_cast<long long>(0xFFFF000000000000ull));
}

// Four pixels of BlendOver before the unpremultiplication (16-bit lanes).
ORBEL_GDIPLUS_INLINE __m256i BlendPremultipliedWide(__m256i sample, __m256i target) noexcept
{
    const __m256i sa = BroadcastAlpha(sample);
    const __m256i kept =
        Div255(_mm256_mullo_epi16(BroadcastAlpha(target), _mm256_sub_epi16(_mm256_set1_epi16(255), sa)));
    const __m256i colour = _mm256_add_epi16(sample, Div255(_mm256_mullo_epi16(target, kept)));
    return _mm256_blendv_epi8(colour, _mm256_add_epi16(sa, kept), AlphaLanes());
}

ORBEL_GDIPLUS_INLINE __m256i UnpremultiplyWide(__m256i blended, __m256i factors) noexcept
{
    const __m256i scaled = _mm256_mullo_epi16(blended, factors);
    const __m256i colour = _mm256_srli_epi16(_mm256_add_epi16(scaled, _mm256_set1_epi16(128)), 8);
    return _mm256_blendv_epi8(colour, blended, AlphaLanes());
}

// Four pixels of BlendOver over opaque targets: the target's share is 255 - sa exactly,
// the result opaque, and a transparent sample gives the target back.
ORBEL_GDIPLUS_INLINE __m256i BlendOverOpaqueWide(__m256i sample, __m256i target) noexcept
{
    const __m256i kept = _mm256_sub_epi16(_mm256_set1_epi16(255), BroadcastAlpha(sample));
    return _mm256_add_epi16(sample, Div255(_mm256_mullo_epi16(target, kept)));
}

// Premultiply of four pixels in 16-bit lanes.
ORBEL_GDIPLUS_INLINE __m256i PremultiplyWide(__m256i wide) noexcept
{
    return _mm256_blendv_epi8(Div255(_mm256_mullo_epi16(wide, BroadcastAlpha(wide))), wide, AlphaLanes());
}

// Premultiply of eight pixels; opaque ones are their own premultiplied form.
ORBEL_GDIPLUS_INLINE __m256i Premultiply8(__m256i pixels) noexcept
{
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(pixels, alphaMask), alphaMask)) == -1)
        return pixels;
    const __m256i zero = _mm256_setzero_si256();
    return _mm256_packus_epi16(PremultiplyWide(_mm256_unpacklo_epi8(pixels, zero)),
                               PremultiplyWide(_mm256_unpackhi_epi8(pixels, zero)));
}

// BlendOver of eight premultiplied samples over eight target pixels.
ORBEL_GDIPLUS_INLINE __m256i BlendOver8(__m256i sample, __m256i target) noexcept
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i sampleAlpha = _mm256_and_si256(sample, alphaMask);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(sampleAlpha, alphaMask)) == -1)
        return sample;
    if (_mm256_testz_si256(target, alphaMask)) {
        // Transparent targets keep no share: each sample unpremultiplied, the target
        // where the sample is transparent. Alpha indexes the table of 256 entries.
        const __m256i factors = _mm256_i32gather_epi32(reinterpret_cast<const int*>(kPairedFactors.data()),
                                                       _mm256_srli_epi32(sample, 24), 4);
        const __m256i result =
            _mm256_packus_epi16(UnpremultiplyWide(_mm256_unpacklo_epi8(sample, zero), _mm256_unpacklo_epi32(factors, factors)),
                                UnpremultiplyWide(_mm256_unpackhi_epi8(sample, zero), _mm256_unpackhi_epi32(factors, factors)));
        return _mm256_blendv_epi8(result, target, _mm256_cmpeq_epi32(sampleAlpha, zero));
    }
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(target, alphaMask), alphaMask)) == -1)
        return _mm256_packus_epi16(
            BlendOverOpaqueWide(_mm256_unpacklo_epi8(sample, zero), _mm256_unpacklo_epi8(target, zero)),
            BlendOverOpaqueWide(_mm256_unpackhi_epi8(sample, zero), _mm256_unpackhi_epi8(target, zero)));
    const __m256i low = BlendPremultipliedWide(_mm256_unpacklo_epi8(sample, zero), _mm256_unpacklo_epi8(target, zero));
    const __m256i high = BlendPremultipliedWide(_mm256_unpackhi_epi8(sample, zero), _mm256_unpackhi_epi8(target, zero));
    __m256i result = _mm256_packus_epi16(low, high);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(result, alphaMask), alphaMask)) != -1) {
        const __m256i factors = _mm256_i32gather_epi32(reinterpret_cast<const int*>(kPairedFactors.data()),
                                                       _mm256_srli_epi32(result, 24), 4);
        result = _mm256_packus_epi16(UnpremultiplyWide(low, _mm256_unpacklo_epi32(factors, factors)),
                                     UnpremultiplyWide(high, _mm256_unpackhi_epi32(factors, factors)));
    }
    return _mm256_blendv_epi8(result, target, _mm256_cmpeq_epi32(sampleAlpha, zero));
}

// BlendOver(Premultiply(pixel), target) of eight pixels over opaque targets, per colour
// Div255(c x a) + Div255(t x (255 - a)), the result opaque (a transparent pixel gives the
// target, an opaque one itself).
ORBEL_GDIPLUS_INLINE __m256i StraightOverOpaque8(__m256i pixels, __m256i target) noexcept
{
    const __m256i zero = _mm256_setzero_si256();
    const auto over = [](__m256i wide, __m256i under) {
        const __m256i alpha = BroadcastAlpha(wide);
        const __m256i kept = _mm256_sub_epi16(_mm256_set1_epi16(255), alpha);
        return _mm256_add_epi16(Div255(_mm256_mullo_epi16(wide, alpha)), Div255(_mm256_mullo_epi16(under, kept)));
    };
    const __m256i low = over(_mm256_unpacklo_epi8(pixels, zero), _mm256_unpacklo_epi8(target, zero));
    const __m256i high = over(_mm256_unpackhi_epi8(pixels, zero), _mm256_unpackhi_epi8(target, zero));
    return _mm256_or_si256(_mm256_packus_epi16(low, high), _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
}

// BlendOver of the premultiplied forms of eight non-premultiplied pixels, the
// premultiplication kept in 16-bit lanes where the targets are opaque.
ORBEL_GDIPLUS_INLINE __m256i BlendStraightOver8(__m256i pixels, __m256i target) noexcept
{
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i alpha = _mm256_and_si256(pixels, alphaMask);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, alphaMask)) == -1)
        return pixels;
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(target, alphaMask), alphaMask)) == -1)
        return StraightOverOpaque8(pixels, target);
    return BlendOver8(Premultiply8(pixels), target);
}

} // namespace OrbelGdiplus::Avx2
