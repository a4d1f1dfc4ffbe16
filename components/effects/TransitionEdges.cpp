// Transitions with soft or ragged straight edges: smooth wipes, winds and bars. Edges are
// antialiased by the share of each pixel they cover.
#include "TransitionFamilies.h"
#include "TransitionGeometry.h"
#include "TransitionLines.h"

#include <algorithm>
#include <cmath>

using namespace TransitionGeometry;
using namespace TransitionLines;

namespace {

constexpr uint32_t kWindSeed = 0x5EED0002u;

// The soft edge of the smooth wipes and winds: a quarter (wipes) or an eighth (winds) of
// the way, at least a pixel.
double Softness(LONG length, double part) noexcept { return std::max(1.0, length * part); }

} // namespace

// A soft edge as wide as the picture: pixel i, whose centre lies a share u of the way from
// the side the second picture comes from, takes smoothstep(2 p - u) of it, so the edge's
// middle enters at p = 1/4, crosses the middle line at 1/2 and leaves at 3/4, and both ends
// of the transition are exact.
void RenderSmoothWipe(const TransitionKind& kind, const CTransitionCanvas& canvas)
{
    const Travel travel = TravelOf(kind.m_nVariant);
    const LONG length = LengthAlong(canvas, travel.m_bAlongX);
    const double p = canvas.Progress(), step = 1.0 / length;
    const std::span<uint16_t> weights = canvas.Scratch().Weights(0, length);
    if (travel.m_bFromFar)
        FillRamp(weights, 2 * p - 1 + step / 2, step, true);
    else
        FillRamp(weights, 2 * p - step / 2, -step, true);
    DrawAlongAxis(canvas, travel.m_bAlongX, weights);
}

// A smooth wipe per row (Left, Right) or per column (Up, Down), each lane late by its own
// random share n of half the transition: its progress is 1.5 p - 0.5 n, held to 0 ... 1.
void RenderWind(const TransitionKind& kind, const CTransitionCanvas& canvas)
{
    const Travel travel = TravelOf(kind.m_nVariant);
    const LONG length = LengthAlong(canvas, travel.m_bAlongX);
    const LONG lanes = travel.m_bAlongX ? canvas.Height() : canvas.Width();
    const double soft = Softness(length, 0.125);
    const double p = canvas.Progress();
    const std::span<double> edges = canvas.Scratch().Lanes(static_cast<std::size_t>(lanes));
    for (LONG lane = 0; lane < lanes; ++lane)
        edges[static_cast<std::size_t>(lane)] =
            Clamp01(1.5 * p - 0.5 * NoiseUnit(static_cast<uint32_t>(lane), 0, kWindSeed)) * (length + soft);
    const std::span<uint16_t> weights = canvas.Scratch().Weights(0, canvas.Width());
    for (LONG y = 0; y < canvas.Height(); ++y) {
        if (travel.m_bAlongX) {
            FillFromSide(weights, travel, length, edges[static_cast<std::size_t>(y)], soft, 0, true);
        } else {
            const double centre = LeadOf(travel, y, length) + 0.5;
            for (LONG x = 0; x < canvas.Width(); ++x) {
                const double v = (edges[static_cast<std::size_t>(x)] - centre) / soft;
                weights[static_cast<std::size_t>(x)] = v <= 0 ? 0 : v >= 1 ? 256 : WeightOf(Smoothstep(v));
            }
        }
        canvas.Kernels().m_pMix(canvas.From(y), canvas.To(y), weights, canvas.Out(y));
    }
}

// A soft band around the middle line: with d the distance of a pixel's centre from that
// line over half the length (0 ... 1), BarsOpen gives the second picture smoothstep(2 p -
// d), widening from the line outward; BarsClose smoothstep(2 p - 1 + d), closing in from
// the sides. A Vertical band spans the columns around the vertical middle line.
void RenderBars(const TransitionKind& kind, const CTransitionCanvas& canvas)
{
    const bool alongX = kind.m_nVariant == TransitionVariant::Vertical;
    const bool open = kind.m_nShape == TransitionShape::BarsOpen;
    const LONG length = LengthAlong(canvas, alongX);
    const double p = canvas.Progress(), half = length / 2.0;
    const auto share = [&](LONG i) {
        const double d = std::fabs(i + 0.5 - half) / half;
        return Smoothstep(open ? 2 * p - d : 2 * p - 1 + d);
    };
    DrawAlongAxis(canvas, alongX, LineWeights(canvas, 0, length, share));
}
