// Transitions with straight hard edges: wipes, slices, corner wipes and diagonals. Edges
// are antialiased by the share of each pixel they cover.
#include "TransitionFamilies.h"
#include "TransitionGeometry.h"

#include <config/Numbers.h>

#include <algorithm>
#include <cmath>

using namespace TransitionGeometry;

namespace {

constexpr int kSlices = 10;

// The weights of one line of `length` pixels along the movement's axis, pixel i's from
// share(i), once per frame.
template <class Share>
std::span<const uint16_t> LineWeights(const CTransitionCanvas& canvas, int index, LONG length, Share share)
{
    const std::span<uint16_t> weights = canvas.Scratch().Weights(index, length);
    for (LONG i = 0; i < length; ++i)
        weights[static_cast<std::size_t>(i)] = WeightOf(share(i));
    return weights;
}

// Draws with weights that depend on one axis only: the columns' when alongX, else the
// rows'. Column weights are split into runs once, so that rows are copied where no pixel
// mixes.
void DrawAlongAxis(const CTransitionCanvas& canvas, bool alongX, std::span<const uint16_t> weights)
{
    const TransitionRowKernels& kernels = canvas.Kernels();
    if (!alongX) {
        for (LONG y = 0; y < canvas.Height(); ++y)
            kernels.m_pMixUniform(canvas.From(y), canvas.To(y), weights[static_cast<std::size_t>(y)], canvas.Out(y));
        return;
    }
    const std::span<const WeightRun> runs = canvas.Scratch().RunsOf(weights);
    for (LONG y = 0; y < canvas.Height(); ++y) {
        const std::span<const BYTE> from = canvas.From(y), to = canvas.To(y);
        const std::span<BYTE> out = canvas.Out(y);
        for (const WeightRun& run : runs) {
            const std::size_t start = 4 * static_cast<std::size_t>(run.m_nStart);
            const std::size_t bytes = 4 * static_cast<std::size_t>(run.m_nEnd - run.m_nStart);
            if (run.m_nWeight == 1)
                kernels.m_pMix(from.subspan(start, bytes), to.subspan(start, bytes),
                               weights.subspan(static_cast<std::size_t>(run.m_nStart), bytes / 4),
                               out.subspan(start, bytes));
            else
                kernels.m_pCopy((run.m_nWeight == 0 ? from : to).subspan(start, bytes), out.subspan(start, bytes));
        }
    }
}

// weights[i] = shape((edge - centre_i) / softness + offset) along a line of `length`
// pixels measured from the side the second picture comes from; centre_i is pixel i's
// centre in that measure.
void FillFromSide(std::span<uint16_t> weights, const Travel& travel, LONG length, double edge, double softness,
                  double offset, bool smooth)
{
    if (travel.m_bFromFar)
        FillRamp(weights, (edge - length + 0.5) / softness + offset, 1 / softness, smooth);
    else
        FillRamp(weights, (edge - 0.5) / softness + offset, -1 / softness, smooth);
}

LONG LengthAlong(const CTransitionCanvas& canvas, bool alongX) noexcept { return alongX ? canvas.Width() : canvas.Height(); }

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

// kSlices slices along the way; slice i (counted from the side the second picture comes
// from) wipes from that side over its own length while 2 p - i / (kSlices - 1) runs from
// 0 to 1, so each slice takes half the transition and the last ends at p = 1.
void RenderSlices(const TransitionKind& kind, const CTransitionCanvas& canvas)
{
    const Travel travel = TravelOf(kind.m_nVariant);
    const LONG length = LengthAlong(canvas, travel.m_bAlongX);
    const double slice = double(length) / kSlices;
    const double p = canvas.Progress();
    const auto share = [&](LONG i) {
        const double lead = LeadOf(travel, i, length);
        const int firstSlice = std::clamp(VideoOverlay::SaturateToInt32(lead / slice), 0, kSlices - 1);
        double covered = 0;
        for (int s = firstSlice; s < kSlices && s * slice < lead + 1; ++s) {
            const double progress = Clamp01(2 * p - double(s) / (kSlices - 1));
            covered += Overlap(lead, lead + 1, s * slice, s * slice + progress * slice);
        }
        return covered;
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

} // namespace

// The second picture as a rectangle of p x width by p x height at the corner; a pixel's
// share is the product of its shares along both axes.
void RenderCornerWipe(const TransitionKind& kind, const CTransitionCanvas& canvas)
{
    const Travel across = HorizontalFromCorner(kind.m_nVariant), down = VerticalFromCorner(kind.m_nVariant);
    const LONG width = canvas.Width(), height = canvas.Height();
    const double p = canvas.Progress();
    const std::span<uint16_t> columns = canvas.Scratch().Weights(1, width);
    FillFromSide(columns, across, width, p * width, 1, 0.5, false);
    const std::span<uint16_t> weights = canvas.Scratch().Weights(0, width);
    for (LONG y = 0; y < height; ++y) {
        const uint32_t row = WeightOf(EdgeCoverage(p * height - (LeadOf(down, y, height) + 0.5)));
        for (std::size_t x = 0; x < weights.size(); ++x)
            weights[x] = static_cast<uint16_t>((columns[x] * row + 128) >> 8);
        canvas.Kernels().m_pMix(canvas.From(y), canvas.To(y), weights, canvas.Out(y));
    }
}

// A soft edge along the picture's other diagonal: a pixel's place is u = cx / width +
// cy / height (0 ... 2) with cx, cy its centre's distances from the corner's sides; the
// edge, kDiagonalSoftness wide in u, runs from just before the corner to just past the
// opposite one.
void RenderDiagonal(const TransitionKind& kind, const CTransitionCanvas& canvas)
{
    constexpr double kDiagonalSoftness = 0.2;
    const Travel across = HorizontalFromCorner(kind.m_nVariant), down = VerticalFromCorner(kind.m_nVariant);
    const LONG width = canvas.Width(), height = canvas.Height();
    const double edge = -kDiagonalSoftness / 2 + canvas.Progress() * (2 + kDiagonalSoftness);
    const std::span<uint16_t> weights = canvas.Scratch().Weights(0, width);
    for (LONG y = 0; y < height; ++y) {
        const double rowEdge = (edge - (LeadOf(down, y, height) + 0.5) / height) * width; // in columns
        FillFromSide(weights, across, width, rowEdge, kDiagonalSoftness * width, 0.5, true);
        canvas.Kernels().m_pMix(canvas.From(y), canvas.To(y), weights, canvas.Out(y));
    }
}
