// Transitions that move pictures: slides, covers and reveals move them by whole pixels,
// so they stay sharp and their edges fall between pixels; squeezes and the zoom scale the
// first picture by taking its nearest pixels, so it stays sharp too.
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

// The nearest-pixel index of position z (0 ... 1 of the line) on a line of `length`
// pixels whose first pixel is at 0 and last at 1: round(z (length - 1)), or the next
// index up when roundUp, held to the line.
LONG LineIndex(double z, LONG length, bool roundUp) noexcept
{
    const double at = Clamp01(z) * (length - 1);
    return std::clamp<LONG>(VideoOverlay::SaturateToInt32(roundUp ? std::ceil(at) : std::floor(at + 0.5)), 0,
                            std::max<LONG>(length - 1, 0));
}

// The columns of a line of nearest-pixel samples: out pixel i from index(i).
template <class Index>
std::span<const SampleColumn> NearestColumns(const CTransitionCanvas& canvas, LONG length, Index index)
{
    const std::span<SampleColumn> columns = canvas.Scratch().Columns(length);
    for (LONG i = 0; i < length; ++i) {
        const int32_t at = index(i);
        columns[static_cast<std::size_t>(i)] = SampleColumn{at, at, 0};
    }
    return columns;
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

namespace {

// Where output pixel t of a line of `length` finds the first picture squeezed by scale
// (0 < scale <= 1) toward the line's middle: the squeezed picture spans t / length in
// 1/2 -+ scale / 2 (measured at pixels' left or top sides), its end pixels on the span's
// ends, and t takes the nearest pixel; -1 outside the span. At scale 1 the line itself.
int32_t SqueezedSource(LONG t, LONG length, double scale) noexcept
{
    if (scale >= 1)
        return t;
    const double z = 0.5 + (double(t) / length - 0.5) / scale;
    return z >= 0 && z <= 1 ? LineIndex(z, length, false) : -1;
}

} // namespace

// The first picture squeezed by 1 - p toward the middle line (Horizontal: rows toward the
// horizontal line; Vertical: columns toward the vertical line), sharp (nearest pixels),
// the second picture around it.
void RenderSqueeze(const TransitionKind& kind, const CTransitionCanvas& canvas)
{
    const double scale = 1 - canvas.Progress();
    const bool rows = kind.m_nVariant == TransitionVariant::Horizontal;
    const LONG length = rows ? canvas.Height() : canvas.Width();
    if (rows) {
        for (LONG y = 0; y < canvas.Height(); ++y) {
            const int32_t source = scale > 0 ? SqueezedSource(y, length, scale) : -1;
            canvas.Kernels().m_pCopy(source < 0 ? canvas.To(y) : canvas.From(source), canvas.Out(y));
        }
        return;
    }
    // The squeezed span is one run of columns [first, last].
    LONG first = length, last = -1;
    for (LONG x = 0; x < length; ++x) {
        if (scale > 0 && SqueezedSource(x, length, scale) >= 0) {
            first = std::min(first, x);
            last = x;
        }
    }
    const LONG count = last - first + 1;
    const std::span<const SampleColumn> columns = NearestColumns(
        canvas, std::max<LONG>(count, 0), [&](LONG i) { return SqueezedSource(first + i, length, scale); });
    for (LONG y = 0; y < canvas.Height(); ++y) {
        const std::span<BYTE> out = canvas.Out(y);
        canvas.Kernels().m_pCopy(canvas.To(y), out);
        if (count > 0)
            SampleRow(canvas.From(y), columns, out.subspan(4 * static_cast<std::size_t>(first)));
    }
}

// The first picture magnified around its middle, sharp (nearest pixels): position z of a
// line (0 ... 1 from side to side) shows the first picture's 1/2 + (z - 1/2) k, k =
// smoothstep(1 - 2 p), rounded up, so it grows without bound into one flat colour at
// halfway; that is mixed into the second by smoothstep(2 p - 1).
void RenderZoom(const TransitionKind&, const CTransitionCanvas& canvas)
{
    const double p = canvas.Progress();
    const double k = Smoothstep(1 - 2 * p);
    const uint16_t share = WeightOf(Smoothstep(2 * p - 1));
    const LONG width = canvas.Width(), height = canvas.Height();
    const auto source = [k](LONG t, LONG length) {
        return LineIndex(0.5 + (double(t) / length - 0.5) * k, length, true);
    };
    const std::span<const SampleColumn> columns =
        NearestColumns(canvas, width, [&](LONG x) { return source(x, width); });
    const std::span<BYTE> zoomed = canvas.Scratch().Row(0, width);
    for (LONG y = 0; y < height; ++y) {
        if (share < 256) {
            SampleRow(canvas.From(source(y, height)), columns, zoomed);
            canvas.Kernels().m_pMixUniform(zoomed, canvas.To(y), share, canvas.Out(y));
        } else {
            canvas.Kernels().m_pCopy(canvas.To(y), canvas.Out(y));
        }
    }
}
