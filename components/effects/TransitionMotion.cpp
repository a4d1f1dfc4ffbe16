// Transitions that move pictures: slides, covers and reveals move them by whole pixels,
// so they stay sharp and their edges fall between pixels; squeezes and the zoom resample
// the first picture linearly.
#include "TransitionFamilies.h"
#include "TransitionGeometry.h"

#include <config/Numbers.h>

#include <algorithm>
#include <cmath>

using namespace TransitionGeometry;

namespace {

// Where the two pictures lie along the axis of a movement by `moved` pixels out of
// `length`: output coordinate t shows the first picture's t - m_nFirstOffset below
// m_nBoundary when m_bFirstBefore (at or above it otherwise), the second picture's
// t - m_nSecondOffset elsewhere. Every source coordinate this gives lies in 0 ... length - 1.
struct Placement {
    LONG m_nBoundary = 0;
    bool m_bFirstBefore = true;
    LONG m_nFirstOffset = 0;
    LONG m_nSecondOffset = 0;
};

Placement Place(TransitionShape shape, bool towardStart, LONG length, LONG moved) noexcept
{
    const bool firstMoves = shape != TransitionShape::Cover, secondMoves = shape != TransitionShape::Reveal;
    if (towardStart) // Left, Up: the second picture comes from the far side
        return {length - moved, true, firstMoves ? -moved : 0, secondMoves ? length - moved : 0};
    return {moved, false, firstMoves ? moved : 0, secondMoves ? moved - length : 0};
}

void CopyPixels(const CTransitionCanvas& canvas, std::span<BYTE> out, LONG at, std::span<const BYTE> source, LONG from,
                LONG count) noexcept
{
    if (count > 0)
        canvas.Kernels().m_pCopy(source.subspan(4 * std::size_t(from), 4 * std::size_t(count)),
                                 out.subspan(4 * std::size_t(at)));
}

void MoveAlongRows(const CTransitionCanvas& canvas, const Placement& at)
{
    const LONG width = canvas.Width();
    const LONG firstStart = at.m_bFirstBefore ? 0 : at.m_nBoundary;
    const LONG firstEnd = at.m_bFirstBefore ? at.m_nBoundary : width;
    const LONG secondStart = at.m_bFirstBefore ? at.m_nBoundary : 0;
    const LONG secondEnd = at.m_bFirstBefore ? width : at.m_nBoundary;
    for (LONG y = 0; y < canvas.Height(); ++y) {
        const std::span<BYTE> out = canvas.Out(y);
        CopyPixels(canvas, out, firstStart, canvas.From(y), firstStart - at.m_nFirstOffset, firstEnd - firstStart);
        CopyPixels(canvas, out, secondStart, canvas.To(y), secondStart - at.m_nSecondOffset, secondEnd - secondStart);
    }
}

void MoveAlongColumns(const CTransitionCanvas& canvas, const Placement& at)
{
    for (LONG y = 0; y < canvas.Height(); ++y) {
        const bool first = at.m_bFirstBefore == (y < at.m_nBoundary);
        const std::span<const BYTE> row =
            first ? canvas.From(y - at.m_nFirstOffset) : canvas.To(y - at.m_nSecondOffset);
        canvas.Kernels().m_pCopy(row, canvas.Out(y));
    }
}

// The source pixels around z (a position in pixel indices, centres at whole numbers)
// within a line of `length`, and the weight of the second.
SampleColumn SampleAt(double z, LONG length) noexcept
{
    const double below = std::floor(z);
    const int64_t index = VideoOverlay::SaturateToInt32(below);
    const LONG last = std::max(length - 1, LONG(0));
    SampleColumn column;
    column.m_nLeft = static_cast<int32_t>(std::clamp<int64_t>(index, 0, last));
    column.m_nRight = static_cast<int32_t>(std::clamp<int64_t>(index + 1, 0, last));
    column.m_nWeight = WeightOf(z - below);
    return column;
}

// Where output pixel t of a line of `length` finds its source when the picture is scaled
// by `scale` around the line's middle.
double ScaledSource(LONG t, LONG length, double scale) noexcept
{
    const double middle = length / 2.0;
    return middle + (t + 0.5 - middle) / scale - 0.5;
}

// Row y of the first picture resampled at position z, into `row`; the first picture's
// own row when z falls on it.
std::span<const BYTE> SampleRows(const CTransitionCanvas& canvas, double z, std::span<BYTE> row)
{
    const SampleColumn at = SampleAt(z, canvas.Height());
    if (at.m_nWeight == 0)
        return canvas.From(at.m_nLeft);
    canvas.Kernels().m_pMixUniform(canvas.From(at.m_nLeft), canvas.From(at.m_nRight), at.m_nWeight, row);
    return row;
}

} // namespace

void RenderMotion(const TransitionKind& kind, const CTransitionCanvas& canvas)
{
    const Travel travel = TravelOf(kind.m_nVariant);
    const LONG length = travel.m_bAlongX ? canvas.Width() : canvas.Height();
    const Placement at =
        Place(kind.m_nShape, travel.m_bFromFar, length, WholePixels(canvas.Progress() * length, length));
    if (travel.m_bAlongX)
        MoveAlongRows(canvas, at);
    else
        MoveAlongColumns(canvas, at);
}

// The first picture scaled by 1 - p toward the middle line (Horizontal: rows squeezed
// toward the horizontal line; Vertical: columns toward the vertical line), each output
// line showing it by the share of the line its squeezed picture covers, the second
// picture behind.
void RenderSqueeze(const TransitionKind& kind, const CTransitionCanvas& canvas)
{
    const double scale = 1 - canvas.Progress();
    const bool rows = kind.m_nVariant == TransitionVariant::Horizontal;
    const LONG length = rows ? canvas.Height() : canvas.Width();
    const double half = scale * length / 2, middle = length / 2.0;
    const auto cover = [&](LONG t) { return scale > 0 ? Overlap(t, t + 1.0, middle - half, middle + half) : 0.0; };
    const std::span<BYTE> sampled = canvas.Scratch().Row(0, canvas.Width());
    if (rows) {
        for (LONG y = 0; y < canvas.Height(); ++y) {
            const uint16_t share = WeightOf(cover(y));
            const std::span<const BYTE> first =
                share ? SampleRows(canvas, ScaledSource(y, length, scale), sampled) : canvas.From(y);
            canvas.Kernels().m_pMixUniform(canvas.To(y), first, share, canvas.Out(y));
        }
        return;
    }
    const std::span<SampleColumn> columns = canvas.Scratch().Columns(length);
    const std::span<uint16_t> shares = canvas.Scratch().Weights(0, length);
    for (LONG x = 0; x < length; ++x) {
        shares[static_cast<std::size_t>(x)] = WeightOf(cover(x));
        columns[static_cast<std::size_t>(x)] = scale > 0 ? SampleAt(ScaledSource(x, length, scale), length) : SampleColumn{};
    }
    for (LONG y = 0; y < canvas.Height(); ++y) {
        SampleRow(canvas.From(y), columns, sampled);
        canvas.Kernels().m_pMix(canvas.To(y), sampled, shares, canvas.Out(y));
    }
}

// The first picture magnified 1 + 3 p times around its middle (bilinear), mixed into the
// second by smoothstep(p).
void RenderZoom(const TransitionKind&, const CTransitionCanvas& canvas)
{
    const double p = canvas.Progress();
    const double scale = 1 + 3 * p;
    const uint16_t share = WeightOf(Smoothstep(p));
    const LONG width = canvas.Width(), height = canvas.Height();
    const std::span<SampleColumn> columns = canvas.Scratch().Columns(width);
    for (LONG x = 0; x < width; ++x)
        columns[static_cast<std::size_t>(x)] = SampleAt(ScaledSource(x, width, scale), width);
    const std::span<BYTE> between = canvas.Scratch().Row(0, width);
    const std::span<BYTE> zoomed = canvas.Scratch().Row(1, width);
    for (LONG y = 0; y < height; ++y) {
        if (share < 256) {
            SampleRow(SampleRows(canvas, ScaledSource(y, height, scale), between), columns, zoomed);
            canvas.Kernels().m_pMixUniform(zoomed, canvas.To(y), share, canvas.Out(y));
        } else {
            canvas.Kernels().m_pCopy(canvas.To(y), canvas.Out(y));
        }
    }
}
