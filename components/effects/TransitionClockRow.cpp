#include "TransitionClockRow.h"

#include "TransitionGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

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
    void Fill(std::size_t begin, std::size_t end, uint16_t weight) const noexcept
    {
        std::fill(m_aWeights.begin() + static_cast<std::ptrdiff_t>(begin),
                  m_aWeights.begin() + static_cast<std::ptrdiff_t>(end), weight);
    }
};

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
        row.Measure(band, after);
        row.Fill(after, end, 0);
    } else {
        const std::size_t band = FirstWhere(begin, end, [&](std::size_t x) { return row.AngleAt(x) < ahead; });
        const std::size_t after = FirstWhere(band, end, [&](std::size_t x) { return row.AngleAt(x) <= behind; });
        row.Fill(begin, band, 0);
        row.Measure(band, after);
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
