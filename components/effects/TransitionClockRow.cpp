#include "TransitionClockRow.h"

#include "TransitionGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace TransitionGeometry;

namespace {

// Angles within this of the hand's ends are measured, not classified by bisection: it is
// far above the angle's own error (under 1e-10), so a pixel classified flat is flat.
constexpr double kMargin = 1e-6;

struct ClockRow {
    std::span<uint16_t> m_aWeights;
    double m_dDy;
    double m_dHand;
    double m_dMiddle;

    double AngleAt(std::size_t x) const noexcept { return ClockAngle(x + 0.5 - m_dMiddle, m_dDy); }
    void Measure(std::size_t x) const noexcept { m_aWeights[x] = WeightOf(Smoothstep(m_dHand - AngleAt(x))); }
    void Measure(std::size_t begin, std::size_t end) const noexcept
    {
        for (std::size_t x = begin; x < end; ++x)
            Measure(x);
    }
    // The same weights as Measure(begin, end), two pixels a step where SSE2 is.
    void MeasureFast(std::size_t begin, std::size_t end) const noexcept;
    void Fill(std::size_t begin, std::size_t end, uint16_t weight) const noexcept
    {
        std::fill(m_aWeights.begin() + static_cast<std::ptrdiff_t>(begin),
                  m_aWeights.begin() + static_cast<std::ptrdiff_t>(end), weight);
    }
};

#if defined(__SSE2__)
__m128d Select(__m128d mask, __m128d yes, __m128d no) noexcept
{
    return _mm_or_pd(_mm_and_pd(mask, yes), _mm_andnot_pd(mask, no));
}

// ClockAngle of two pixels: its operations in the same order, both sides of each of its
// branches computed and the taken one kept, so the same roundings.
__m128d ClockAnglePair(__m128d dx, __m128d dy) noexcept
{
    const __m128d zero = _mm_setzero_pd(), signBit = _mm_set1_pd(-0.0);
    const __m128d along = _mm_sub_pd(zero, dy), across = dx;
    const __m128d absAlong = _mm_andnot_pd(signBit, along), absAcross = _mm_andnot_pd(signBit, across);
    const __m128d longer = _mm_max_pd(absAlong, absAcross), shorter = _mm_min_pd(absAlong, absAcross);
    // Arctangent(shorter / longer), reduced above tan(pi / 12) as it is.
    constexpr double kSqrt3 = 1.73205080756887729353;
    constexpr double kTanTwelfth = 0.26794919243112270647;
    __m128d z = _mm_div_pd(shorter, longer);
    const __m128d reduce = _mm_cmpgt_pd(z, _mm_set1_pd(kTanTwelfth));
    const __m128d reduced = _mm_div_pd(_mm_sub_pd(_mm_mul_pd(z, _mm_set1_pd(kSqrt3)), _mm_set1_pd(1)),
                                       _mm_add_pd(z, _mm_set1_pd(kSqrt3)));
    z = Select(reduce, reduced, z);
    const __m128d offset = _mm_and_pd(reduce, _mm_set1_pd(kPi / 6));
    const __m128d z2 = _mm_mul_pd(z, z);
    __m128d sum = zero;
    for (int k = 17; k >= 1; k -= 2)
        sum = _mm_add_pd(_mm_set1_pd(((k / 2) % 2 ? -1.0 : 1.0) / k), _mm_mul_pd(z2, sum));
    __m128d angle = _mm_add_pd(offset, _mm_mul_pd(z, sum));
    angle = Select(_mm_cmpgt_pd(absAcross, absAlong), _mm_sub_pd(_mm_set1_pd(kPi / 2), angle), angle);
    angle = Select(_mm_cmplt_pd(along, zero), _mm_sub_pd(_mm_set1_pd(kPi), angle), angle);
    angle = Select(_mm_cmplt_pd(across, zero), _mm_sub_pd(_mm_set1_pd(2 * kPi), angle), angle);
    angle = _mm_andnot_pd(_mm_cmpge_pd(angle, _mm_set1_pd(2 * kPi)), angle);
    // !(longer > 0) gives 0.
    return _mm_and_pd(_mm_cmpgt_pd(longer, zero), angle);
}

__m128d Clamp01Pair(__m128d v) noexcept { return _mm_min_pd(_mm_max_pd(v, _mm_setzero_pd()), _mm_set1_pd(1)); }

// WeightOf(Smoothstep(v)) of two lanes, as 32-bit lanes 0 and 1: 0.5 ... 256.5 truncated
// needs no saturation.
__m128i WeightPair(__m128d v) noexcept
{
    const __m128d s = Clamp01Pair(v);
    const __m128d smooth = _mm_mul_pd(_mm_mul_pd(s, s), _mm_sub_pd(_mm_set1_pd(3), _mm_mul_pd(_mm_set1_pd(2), s)));
    return _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(Clamp01Pair(smooth), _mm_set1_pd(256)), _mm_set1_pd(0.5)));
}
#endif

// The first x in [begin, end) where test(x) holds, end if none; test must hold from some
// x on and not before.
template <class Test>
std::size_t FirstWhere(std::size_t begin, std::size_t end, Test test) noexcept
{
    while (begin < end) {
        const std::size_t middle = begin + (end - begin) / 2;
        if (test(middle))
            end = middle;
        else
            begin = middle + 1;
    }
    return begin;
}

void ClockRow::MeasureFast(std::size_t begin, std::size_t end) const noexcept
{
    std::size_t x = begin;
#if defined(__SSE2__)
    const __m128d dy = _mm_set1_pd(m_dDy), middle = _mm_set1_pd(m_dMiddle), hand = _mm_set1_pd(m_dHand);
    for (; x + 2 <= end; x += 2) {
        const __m128d dx = _mm_sub_pd(_mm_add_pd(_mm_set_pd(double(x + 1), double(x)), _mm_set1_pd(0.5)), middle);
        alignas(16) int32_t pair[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(pair), WeightPair(_mm_sub_pd(hand, ClockAnglePair(dx, dy))));
        m_aWeights[x] = static_cast<uint16_t>(pair[0]);
        m_aWeights[x + 1] = static_cast<uint16_t>(pair[1]);
    }
#endif
    Measure(x, end);
}

// Pixels [begin, end) of one half of the row, where the angle is monotonic in x.
void FillHalf(const ClockRow& row, std::size_t begin, std::size_t end) noexcept
{
    if (begin >= end)
        return;
    const double behind = row.m_dHand - 1 - kMargin, ahead = row.m_dHand + kMargin;
    if (row.AngleAt(begin) <= row.AngleAt(end - 1)) {
        const std::size_t band = FirstWhere(begin, end, [&](std::size_t x) { return row.AngleAt(x) > behind; });
        const std::size_t after = FirstWhere(band, end, [&](std::size_t x) { return row.AngleAt(x) >= ahead; });
        row.Fill(begin, band, 256);
        row.MeasureFast(band, after);
        row.Fill(after, end, 0);
    } else {
        const std::size_t band = FirstWhere(begin, end, [&](std::size_t x) { return row.AngleAt(x) < ahead; });
        const std::size_t after = FirstWhere(band, end, [&](std::size_t x) { return row.AngleAt(x) <= behind; });
        row.Fill(begin, band, 0);
        row.MeasureFast(band, after);
        row.Fill(after, end, 256);
    }
}

} // namespace

void FillClockRowReference(std::span<uint16_t> weights, double dy, double hand) noexcept
{
    const ClockRow row{weights, dy, hand, weights.size() / 2.0};
    row.Measure(0, weights.size());
}

void FillClockRow(std::span<uint16_t> weights, double dy, double hand) noexcept
{
    if (!std::isfinite(hand) || !std::isfinite(dy)) {
        FillClockRowReference(weights, dy, hand);
        return;
    }
    const std::size_t width = weights.size(), half = width / 2;
    const ClockRow row{weights, dy, hand, width / 2.0};
    // Pixels left of the middle column, right of it, and (odd widths) the one on it, whose
    // angle jumps between 0 and pi.
    FillHalf(row, 0, half);
    FillHalf(row, width - half, width);
    if (width % 2 == 1)
        row.Measure(half);
}
