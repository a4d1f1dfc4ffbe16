// Transitions with straight hard edges: wipes, slices, corner wipes and diagonals. Edges
// are antialiased by the share of each pixel they cover.
#include "TransitionFamilies.h"
#include "TransitionGeometry.h"
#include "TransitionLines.h"

#include "pixels/SmoothRampRow.h"

#include <config/Numbers.h>

#include <algorithm>
#include <cmath>

using namespace TransitionGeometry;
using namespace TransitionLines;

namespace {

constexpr int kSlices = 10;

} // namespace

// Hard wipe: the second picture covers the pixels up to p x length from its side.
void RenderWipe(const TransitionKind& kind, const CTransitionCanvas& canvas)
{
    const Travel travel = TravelOf(kind.m_nVariant);
    const LONG length = LengthAlong(canvas, travel.m_bAlongX);
    const double p = canvas.Progress();
    const std::span<uint16_t> weights = canvas.Scratch().Weights(0, length);
    FillFromSide(weights, travel, length, p * length, 1, 0.5, false);
    DrawAlongAxis(canvas, travel.m_bAlongX, weights);
}

// kSlices slices along the way. With q a pixel's index counted from the left (Left) or
// top (Up) side, else from the opposite one, and u = q / length: the wave
// s = smoothstep(2 u + 3 p - 2) runs toward that side, and the second picture takes the
// pixels where s > fract(kSlices u), so each slice fills from its own start on that side.
// Hard edges, point-sampled; s is 0 everywhere at p = 0 and 1 at p = 1.
void RenderSlices(const TransitionKind& kind, const CTransitionCanvas& canvas)
{
    const Travel travel = TravelOf(kind.m_nVariant);
    const LONG length = LengthAlong(canvas, travel.m_bAlongX);
    const double p = canvas.Progress();
    const auto share = [&](LONG i) {
        const double u = double(travel.m_bFromFar ? i : length - 1 - i) / length;
        const double wave = Smoothstep(2 * u + 3 * p - 2);
        const double slice = kSlices * u;
        return wave > slice - std::floor(slice) ? 1.0 : 0.0;
    };
    DrawAlongAxis(canvas, travel.m_bAlongX, LineWeights(canvas, 0, length, share));
}

namespace {

Travel HorizontalFromCorner(TransitionVariant corner) noexcept
{
    const bool right = corner == TransitionVariant::TopRight || corner == TransitionVariant::BottomRight;
    return {true, right};
}

Travel VerticalFromCorner(TransitionVariant corner) noexcept
{
    const bool bottom = corner == TransitionVariant::BottomLeft || corner == TransitionVariant::BottomRight;
    return {false, bottom};
}

// weights[x] = the weight of smoothstep(v0 + step x), within about 1 of the exact one:
// the argument in 24-bit fixed point, the curve by SmoothRampRow. |v0| and |step| at
// most 2.
void FillSmoothRamp(std::span<uint16_t> weights, double v0, double step) noexcept
{
    constexpr int32_t kLevels = 1024;
    constexpr double kUnit = 1 << 24;
    const int64_t start = VideoOverlay::SaturateToInt32(std::round(std::clamp(v0, -2.0, 2.0) * kUnit));
    const int64_t delta = VideoOverlay::SaturateToInt32(std::round(std::clamp(step, -2.0, 2.0) * kUnit));
    const auto levelAt = [&](std::size_t x) {
        return std::clamp<int64_t>((start + delta * static_cast<int64_t>(x)) >> 14, 0, kLevels);
    };
    // levelAt is monotonic: the ends where the smoothstep is flat are found by bisection
    // and filled.
    const std::size_t count = weights.size();
    const auto firstWhere = [&](auto holds) {
        std::size_t low = 0, high = count;
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (holds(levelAt(middle)))
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    };
    const bool rising = delta >= 0;
    const std::size_t begin = rising ? firstWhere([](int64_t l) { return l > 0; })
                                     : firstWhere([](int64_t l) { return l < kLevels; });
    const std::size_t end = rising ? firstWhere([](int64_t l) { return l >= kLevels; })
                                   : firstWhere([](int64_t l) { return l == 0; });
    const auto at = [&](std::size_t x) { return weights.begin() + static_cast<std::ptrdiff_t>(x); };
    std::fill(at(0), at(begin), uint16_t(rising ? 0 : 256));
    std::fill(at(end), at(count), uint16_t(rising ? 256 : 0));
    // Between the ends the argument moves by at most 1 + |step| (2^24 + 2^25 units), so
    // it fits 32 bits counted from the first pixel.
    if (end > begin)
        SelectSmoothRamp().m_pRamp(static_cast<int32_t>(start + delta * static_cast<int64_t>(begin)),
                                   static_cast<int32_t>(delta), weights.subspan(begin, end - begin));
}

} // namespace

// The first picture shrinks into the corner as a rectangle of (1 - p)(width + 1) by
// (1 - p)(height + 1) pixels, the second around it; a pixel's share of the first is the
// product of its shares along both axes. (The extra pixel lets the rectangle cover the
// last row and column until it starts to move, and vanish at p = 1.)
void RenderCornerWipe(const TransitionKind& kind, const CTransitionCanvas& canvas)
{
    const Travel across = HorizontalFromCorner(kind.m_nVariant), down = VerticalFromCorner(kind.m_nVariant);
    const LONG width = canvas.Width(), height = canvas.Height();
    const double left = 1 - canvas.Progress();
    const std::span<uint16_t> columns = canvas.Scratch().Weights(1, width);
    FillFromSide(columns, across, width, left * (width + 1.0), 1, 0.5, false);
    // The weight row is remade only where the rows' coverage changes (the rectangle's
    // edge row); rows it misses are the second picture's.
    const std::span<uint16_t> weights = canvas.Scratch().Weights(0, width);
    uint32_t made = 257; // the coverage the weight row holds: none yet
    for (LONG y = 0; y < height; ++y) {
        const uint32_t row = WeightOf(EdgeCoverage(left * (height + 1.0) - (LeadOf(down, y, height) + 0.5)));
        if (row == 0) {
            canvas.Kernels().m_pCopy(canvas.To(y), canvas.Out(y));
            continue;
        }
        if (row != made) {
            for (std::size_t x = 0; x < weights.size(); ++x)
                weights[x] = static_cast<uint16_t>(256 - ((columns[x] * row + 128) >> 8));
            made = row;
        }
        canvas.Kernels().m_pMix(canvas.From(y), canvas.To(y), weights, canvas.Out(y));
    }
}

// The first picture withdraws into the corner behind a soft curved edge: with u and v a
// pixel's distances from the corner's sides over the width and height (its index, so 0
// at the corner), the second picture's share is smoothstep(u v + 2 p - 1), which is 0
// everywhere at p = 0 (u v < 1) and 1 at p = 1. Along a row it is a smoothstep of a
// linear ramp, 0 and 1 exactly where the smoothstep is flat.
void RenderDiagonal(const TransitionKind& kind, const CTransitionCanvas& canvas)
{
    const Travel across = HorizontalFromCorner(kind.m_nVariant), down = VerticalFromCorner(kind.m_nVariant);
    const LONG width = canvas.Width(), height = canvas.Height();
    const double p = canvas.Progress();
    if (!(p > 0 && p < 1)) {
        // The ends exactly, whatever the fixed point's rounding over a very wide row.
        for (LONG y = 0; y < height; ++y)
            canvas.Kernels().m_pCopy(p >= 1 ? canvas.To(y) : canvas.From(y), canvas.Out(y));
        return;
    }
    const double base = 2 * p - 1;
    const std::span<uint16_t> weights = canvas.Scratch().Weights(0, width);
    for (LONG y = 0; y < height; ++y) {
        const double v = LeadOf(down, y, height) / height, step = v / width;
        if (across.m_bFromFar)
            FillSmoothRamp(weights, base + step * (width - 1), -step);
        else
            FillSmoothRamp(weights, base, step);
        canvas.Kernels().m_pMix(canvas.From(y), canvas.To(y), weights, canvas.Out(y));
    }
}
