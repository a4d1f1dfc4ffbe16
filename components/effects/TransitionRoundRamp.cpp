#include "TransitionRoundRamp.h"

#include "TransitionGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace TransitionGeometry;

namespace {

// What every pixel of a row shares: where the shape climbs, as squared distances, and its
// flat values inside and beyond.
struct RoundRamp {
    double m_dOffset, m_dSlope;
    double m_dClosestSquared, m_dFarthestSquared;
    uint16_t m_nInner, m_nOuter;

    uint16_t WeightAt(double squared) const noexcept
    {
        if (squared <= m_dClosestSquared)
            return m_nInner;
        if (squared >= m_dFarthestSquared)
            return m_nOuter;
        return WeightOf(Smoothstep(m_dOffset + m_dSlope * std::sqrt(squared)));
    }
};

RoundRamp RampOf(double offset, double slope) noexcept
{
    // s = offset + slope r lies in 0 ... 1 for r between the two radii.
    const double r0 = -offset / slope, r1 = (1 - offset) / slope;
    const double closest = std::max(std::min(r0, r1), 0.0), farthest = std::max(r0, r1);
    // With farthest <= 0 the shape is flat at every r >= 0.
    return {offset,
            slope,
            closest * closest,
            farthest > 0 ? farthest * farthest : -1,
            WeightOf(Smoothstep(offset)),
            static_cast<uint16_t>(slope > 0 ? 256 : 0)};
}

void Put(std::span<uint16_t> weights, std::size_t x, uint16_t weight) noexcept
{
    weights[x] = weights[weights.size() - 1 - x] = weight;
}

#if defined(__SSE2__)
// Clamp01 of two lanes: NaN gives 0, as maxpd returns its second operand then.
__m128d Clamp01Pair(__m128d v) noexcept { return _mm_min_pd(_mm_max_pd(v, _mm_setzero_pd()), _mm_set1_pd(1)); }

// WeightAt of pixels x and x + 1, as 32-bit lanes 0 and 1.
__m128i WeightPair(const RoundRamp& ramp, std::size_t x, double dySquared, double middleX) noexcept
{
    const __m128d centre = _mm_sub_pd(_mm_add_pd(_mm_set_pd(double(x + 1), double(x)), _mm_set1_pd(0.5)),
                                      _mm_set1_pd(middleX));
    const __m128d squared = _mm_add_pd(_mm_mul_pd(centre, centre), _mm_set1_pd(dySquared));
    const __m128d s = Clamp01Pair(_mm_add_pd(_mm_set1_pd(ramp.m_dOffset),
                                             _mm_mul_pd(_mm_set1_pd(ramp.m_dSlope), _mm_sqrt_pd(squared))));
    const __m128d smooth = _mm_mul_pd(_mm_mul_pd(s, s), _mm_sub_pd(_mm_set1_pd(3), _mm_mul_pd(_mm_set1_pd(2), s)));
    // WeightOf: Clamp01, times 256, plus a half, truncated; 0.5 ... 256.5 needs no saturation.
    const __m128i climbing = _mm_cvttpd_epi32(
        _mm_add_pd(_mm_mul_pd(Clamp01Pair(smooth), _mm_set1_pd(256)), _mm_set1_pd(0.5)));
    const __m128d innerMask = _mm_cmple_pd(squared, _mm_set1_pd(ramp.m_dClosestSquared));
    const __m128d outerMask = _mm_andnot_pd(innerMask, _mm_cmpge_pd(squared, _mm_set1_pd(ramp.m_dFarthestSquared)));
    // The 64-bit masks' low halves as 32-bit lanes 0 and 1.
    const __m128i inner = _mm_shuffle_epi32(_mm_castpd_si128(innerMask), _MM_SHUFFLE(3, 3, 2, 0));
    const __m128i outer = _mm_shuffle_epi32(_mm_castpd_si128(outerMask), _MM_SHUFFLE(3, 3, 2, 0));
    const __m128i flat = _mm_or_si128(_mm_and_si128(inner, _mm_set1_epi32(ramp.m_nInner)),
                                      _mm_and_si128(outer, _mm_set1_epi32(ramp.m_nOuter)));
    return _mm_or_si128(_mm_andnot_si128(_mm_or_si128(inner, outer), climbing), flat);
}
#endif

} // namespace

void FillRoundRampReference(std::span<uint16_t> weights, double dy, double middleX, double offset,
                            double slope) noexcept
{
    const RoundRamp ramp = RampOf(offset, slope);
    for (std::size_t x = 0; x < (weights.size() + 1) / 2; ++x) {
        const double dx = x + 0.5 - middleX;
        Put(weights, x, ramp.WeightAt(dx * dx + dy * dy));
    }
}

void FillRoundRamp(std::span<uint16_t> weights, double dy, double middleX, double offset, double slope) noexcept
{
#if defined(__SSE2__)
    const RoundRamp ramp = RampOf(offset, slope);
    const std::size_t half = (weights.size() + 1) / 2;
    const double dySquared = dy * dy;
    std::size_t x = 0;
    for (; x + 2 <= half; x += 2) {
        alignas(16) int32_t pair[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(pair), WeightPair(ramp, x, dySquared, middleX));
        Put(weights, x, static_cast<uint16_t>(pair[0]));
        Put(weights, x + 1, static_cast<uint16_t>(pair[1]));
    }
    for (; x < half; ++x) {
        const double dx = x + 0.5 - middleX;
        Put(weights, x, ramp.WeightAt(dx * dx + dySquared));
    }
#else
    FillRoundRampReference(weights, dy, middleX, offset, slope);
#endif
}
