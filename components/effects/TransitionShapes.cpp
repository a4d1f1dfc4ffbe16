// Transitions with round or closed edges: circles, the rectangular and circular windows
// and the clock hand. The circles and the hand have wide soft edges; the circular window's
// edge is antialiased by the share of each pixel it covers, measured from the pixel's
// centre; the rectangular window's is hard.
#include "TransitionClockRow.h"
#include "TransitionFamilies.h"
#include "TransitionRoundRamp.h"
#include "TransitionGeometry.h"

#include <algorithm>
#include <cmath>

using namespace TransitionGeometry;

namespace {

constexpr BYTE kBlack[4] = {0, 0, 0, 255};

// Half the picture's diagonal: the distance from the middle to a corner.
double HalfDiagonal(const CTransitionCanvas& canvas) noexcept
{
    const double w = canvas.Width(), h = canvas.Height();
    return std::sqrt(w * w + h * h) / 2;
}

// Row weights of a hard-edged circle of radius `radius` around the middle: the share of
// each pixel inside it. Only pixels within a pixel of the circle are measured one by one.
void FillCircleRow(std::span<uint16_t> weights, double dy, double middleX, double radius)
{
    const double inner = std::max(radius - 1, 0.0), outer = radius + 1;
    const double innerSquared = radius > 1 ? inner * inner : -1, outerSquared = outer * outer;
    for (std::size_t x = 0; x < weights.size(); ++x) {
        const double dx = x + 0.5 - middleX;
        const double squared = dx * dx + dy * dy;
        if (squared <= innerSquared)
            weights[x] = 256;
        else if (squared >= outerSquared)
            weights[x] = 0;
        else
            weights[x] = WeightOf(EdgeCoverage(radius - std::sqrt(squared)));
    }
}

// Draws the rows in pairs mirrored about the middle line, y and height - 1 - y, with the
// same weights: fill(weights, dy) makes them for a row whose centre lies dy below the
// middle line.
template <class FillRow>
void DrawMirroredRows(const CTransitionCanvas& canvas, FillRow fill)
{
    const LONG height = canvas.Height();
    const std::span<uint16_t> weights = canvas.Scratch().Weights(0, canvas.Width());
    const auto draw = [&](LONG row) {
        canvas.Kernels().m_pMix(canvas.From(row), canvas.To(row), weights, canvas.Out(row));
    };
    for (LONG y = 0; y < (height + 1) / 2; ++y) {
        fill(weights, y + 0.5 - height / 2.0);
        draw(y);
        if (height - 1 - y != y)
            draw(height - 1 - y);
    }
}

} // namespace

// With r a pixel centre's distance from the middle over half the diagonal (0 ... 1 at the
// corners): CircleOpen gives the second picture smoothstep(3 p - 1/2 - r), a soft disc
// growing from the middle; CircleClose smoothstep(3 p - 3/2 + r), a soft ring closing on
// it. The edge is half the diagonal wide, and both ends of the transition are exact.
void RenderCircle(const TransitionKind& kind, const CTransitionCanvas& canvas)
{
    const double p = canvas.Progress(), middleX = canvas.Width() / 2.0;
    const double slope = 1 / HalfDiagonal(canvas);
    const bool open = kind.m_nShape == TransitionShape::CircleOpen;
    DrawMirroredRows(canvas, [&](std::span<uint16_t> weights, double dy) {
        FillRoundRamp(weights, dy, middleX, open ? 3 * p - 0.5 : 3 * p - 1.5, open ? -slope : slope);
    });
}

// A window of radius |1 - 2 p|^3 x half the diagonal around the middle shows the first
// picture until halfway and the second after, opaque black around it: it closes fast,
// lingers small around halfway and opens fast again.
void RenderCircleCrop(const TransitionKind&, const CTransitionCanvas& canvas)
{
    const double p = canvas.Progress();
    const double q = std::fabs(1 - 2 * p);
    const double radius = q * q * q * HalfDiagonal(canvas);
    const LONG width = canvas.Width(), height = canvas.Height();
    const std::span<uint16_t> weights = canvas.Scratch().Weights(0, width);
    const std::span<const BYTE> black = canvas.Scratch().Solid(kBlack, width);
    for (LONG y = 0; y < height; ++y) {
        FillCircleRow(weights, y + 0.5 - height / 2.0, width / 2.0, radius);
        canvas.Kernels().m_pMix(black, p < 0.5 ? canvas.From(y) : canvas.To(y), weights, canvas.Out(y));
    }
}

namespace {

// Whether pixel i of a line of `length` lies inside a hard window of half-size `half` x
// length around the line's middle: measured at the pixel's top-left corner, so that a
// window of half-size 1/2 holds the whole line and one of 0 none.
bool InsideWindow(LONG i, LONG length, double half) noexcept
{
    return half >= 0.5 || std::fabs(i - length / 2.0) < half * length;
}

} // namespace

// A hard-edged window of half-size |1 - 2 p| x (width / 2, height / 2) around the middle
// shows the first picture until halfway and the second after, opaque black around it.
void RenderRectCrop(const TransitionKind&, const CTransitionCanvas& canvas)
{
    const double p = canvas.Progress();
    const double half = std::fabs(1 - 2 * p) / 2;
    const LONG width = canvas.Width(), height = canvas.Height();
    const std::span<uint16_t> columns = canvas.Scratch().Weights(1, width);
    for (LONG x = 0; x < width; ++x)
        columns[static_cast<std::size_t>(x)] = InsideWindow(x, width, half) ? 256 : 0;
    const std::span<const BYTE> black = canvas.Scratch().Solid(kBlack, width);
    for (LONG y = 0; y < height; ++y) {
        const std::span<const BYTE> picture = p < 0.5 ? canvas.From(y) : canvas.To(y);
        if (InsideWindow(y, height, half))
            canvas.Kernels().m_pMix(black, picture, columns, canvas.Out(y));
        else
            canvas.Kernels().m_pCopy(black, canvas.Out(y));
    }
}

namespace {

// Where the soft hand of the radial transition is at progress p, as an angle clockwise
// from straight up: from -pi / 4 (nothing covered) at 5 pi / 4 a unit of progress, a
// little faster over the last quarter so that at p = 1 it lies a radian past a whole
// turn (everything covered).
double HandAngle(double p) noexcept
{
    constexpr double kTurnsPerProgress = 1.25;
    const double hand = 2 * kPi * (kTurnsPerProgress * p - 0.125);
    const double late = (2 * kPi + 1) - 2 * kPi * (kTurnsPerProgress - 0.125); // still to go at p = 1
    return hand + std::max(p - 0.75, 0.0) * 4 * late;
}

} // namespace

// The second picture fills the angles a (clockwise from straight up, 0 ... 2 pi) behind a
// soft hand a radian wide: a pixel takes smoothstep(hand - a), so the band sweeps once
// around clockwise from twelve, with a hard seam at twelve where it starts.
void RenderRadial(const TransitionKind&, const CTransitionCanvas& canvas)
{
    const double hand = HandAngle(canvas.Progress());
    const LONG width = canvas.Width(), height = canvas.Height();
    const std::span<uint16_t> weights = canvas.Scratch().Weights(0, width);
    for (LONG y = 0; y < height; ++y) {
        const double dy = y + 0.5 - height / 2.0;
        if (hand <= 0 || hand >= 2 * kPi + 1) {
            std::fill(weights.begin(), weights.end(), hand <= 0 ? 0 : 256);
        } else {
            FillClockRow(weights, dy, hand);
        }
        canvas.Kernels().m_pMix(canvas.From(y), canvas.To(y), weights, canvas.Out(y));
    }
}
