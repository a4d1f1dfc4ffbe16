// Transitions with round or closed edges: circles, the rectangular window and the clock
// hand. Edges are antialiased by the share of each pixel they cover, measured from the
// pixel's centre.
#include "TransitionFamilies.h"
#include "TransitionGeometry.h"

#include <algorithm>
#include <cmath>

using namespace TransitionGeometry;

namespace {

constexpr BYTE kBlack[4] = {0, 0, 0, 255};

// A radius at which a circle around the middle covers every pixel whole.
double CoveringRadius(const CTransitionCanvas& canvas) noexcept
{
    const double w = canvas.Width(), h = canvas.Height();
    return std::sqrt(w * w + h * h) / 2 + 0.5;
}

// Row weights of a circle of radius `radius` around the middle: the share of each pixel
// inside it, or outside it when !inside. Only pixels within a pixel of the circle are
// measured one by one.
void FillCircleRow(std::span<uint16_t> weights, double dy, double middleX, double radius, bool inside)
{
    const double inner = std::max(radius - 1, 0.0), outer = radius + 1;
    const double innerSquared = radius > 1 ? inner * inner : -1, outerSquared = outer * outer;
    const uint16_t in = inside ? 256 : 0, out = inside ? 0 : 256;
    for (std::size_t x = 0; x < weights.size(); ++x) {
        const double dx = x + 0.5 - middleX;
        const double squared = dx * dx + dy * dy;
        if (squared <= innerSquared)
            weights[x] = in;
        else if (squared >= outerSquared)
            weights[x] = out;
        else
            weights[x] = WeightOf(EdgeCoverage(inside ? radius - std::sqrt(squared) : std::sqrt(squared) - radius));
    }
}

} // namespace

// CircleOpen: the second picture inside a radius growing from -0.5 to the covering
// radius. CircleClose: the first picture inside a radius shrinking from the covering
// radius to -0.5. CircleCrop: a window of radius |1 - 2 p| x the covering radius shows
// the first picture until halfway and the second after, opaque black around it.
void RenderCircle(const TransitionKind& kind, const CTransitionCanvas& canvas)
{
    const double p = canvas.Progress();
    const double full = CoveringRadius(canvas);
    const LONG width = canvas.Width(), height = canvas.Height();
    const std::span<uint16_t> weights = canvas.Scratch().Weights(0, width);
    const std::span<const BYTE> black = canvas.Scratch().Solid(kBlack, width);
    for (LONG y = 0; y < height; ++y) {
        const double dy = y + 0.5 - height / 2.0;
        switch (kind.m_nShape) {
        case TransitionShape::CircleOpen:
            FillCircleRow(weights, dy, width / 2.0, -0.5 + p * (full + 0.5), true);
            canvas.Kernels().m_pMix(canvas.From(y), canvas.To(y), weights, canvas.Out(y));
            break;
        case TransitionShape::CircleClose:
            FillCircleRow(weights, dy, width / 2.0, full - p * (full + 0.5), false);
            canvas.Kernels().m_pMix(canvas.From(y), canvas.To(y), weights, canvas.Out(y));
            break;
        default:
            FillCircleRow(weights, dy, width / 2.0, std::fabs(1 - 2 * p) * full, true);
            canvas.Kernels().m_pMix(black, p < 0.5 ? canvas.From(y) : canvas.To(y), weights, canvas.Out(y));
            break;
        }
    }
}

// A window of half-size |1 - 2 p| x (width / 2, height / 2) around the middle shows the
// first picture until halfway and the second after, opaque black around it.
void RenderRectCrop(const TransitionKind&, const CTransitionCanvas& canvas)
{
    const double p = canvas.Progress();
    const double k = std::fabs(1 - 2 * p);
    const LONG width = canvas.Width(), height = canvas.Height();
    const std::span<uint16_t> columns = canvas.Scratch().Weights(1, width);
    for (LONG x = 0; x < width; ++x)
        columns[static_cast<std::size_t>(x)] = WeightOf(EdgeCoverage(k * width / 2 - std::fabs(x + 0.5 - width / 2.0)));
    const std::span<uint16_t> weights = canvas.Scratch().Weights(0, width);
    const std::span<const BYTE> black = canvas.Scratch().Solid(kBlack, width);
    for (LONG y = 0; y < height; ++y) {
        const uint32_t row = WeightOf(EdgeCoverage(k * height / 2 - std::fabs(y + 0.5 - height / 2.0)));
        for (std::size_t x = 0; x < weights.size(); ++x)
            weights[x] = static_cast<uint16_t>((columns[x] * row + 128) >> 8);
        canvas.Kernels().m_pMix(black, p < 0.5 ? canvas.From(y) : canvas.To(y), weights, canvas.Out(y));
    }
}

// The second picture fills the angles from 0 (straight up) clockwise to the hand at
// b = -2 s + p (2 pi + 4 s), s = 0.5 radians, so the sector is empty by a margin at
// p = 0 and wraps round by a margin at p = 1. A pixel at angle a and radius r lies
// max over a + 2 pi k of min(a, b - a) x max(r, 1) pixels inside the sector (an arc's
// length, the distance from its nearer edge), and is covered by that much.
void RenderRadial(const TransitionKind&, const CTransitionCanvas& canvas)
{
    constexpr double kMargin = 0.5;
    const double hand = -2 * kMargin + canvas.Progress() * (2 * kPi + 4 * kMargin);
    const LONG width = canvas.Width(), height = canvas.Height();
    const std::span<uint16_t> weights = canvas.Scratch().Weights(0, width);
    for (LONG y = 0; y < height; ++y) {
        const double dy = y + 0.5 - height / 2.0;
        for (LONG x = 0; x < width; ++x) {
            const double dx = x + 0.5 - width / 2.0;
            const double angle = ClockAngle(dx, dy);
            double inside = -INFINITY;
            for (int turn = -1; turn <= 1; ++turn) {
                const double a = angle + turn * 2 * kPi;
                inside = std::max(inside, std::min(a, hand - a));
            }
            const double radius = std::max(std::sqrt(dx * dx + dy * dy), 1.0);
            weights[static_cast<std::size_t>(x)] = WeightOf(EdgeCoverage(inside * radius));
        }
        canvas.Kernels().m_pMix(canvas.From(y), canvas.To(y), weights, canvas.Out(y));
    }
}
