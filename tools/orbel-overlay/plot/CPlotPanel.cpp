/*
 * Draws one chart by turning values into picture pixels. The constructor sets up a map for each
 * axis from its range to the box's edges, and grid, ticks, bands, curve and keyframes all go
 * through these maps, so they line up. The drawing methods keep nothing between calls, so the
 * caller's order decides what covers what: DrawWindows belongs before DrawAxes and DrawCurve, or
 * its bands would hide them.
 */
#include "CPlotPanel.h"

#include "CanvasFont.h"
#include "PlotStyle.h"
#include "PlotTicks.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMostXTicks = 9;
constexpr int kMostYTicks = 7;

} // namespace

// The y direction is set by swapping the two pixel ends of its map. In a box from row 56 to row
// 181, the lowest value stands at 56 when y grows downwards and at 181 when it grows upwards.
CPlotPanel::CPlotPanel(const PlotBox& box, PlotAxisRange x, PlotAxisRange y, bool bYDown, std::string sName,
                       std::string sTitle)
    : m_oBox(box), m_oX{x.m_dMin, x.m_dMax, box.m_dX, box.m_dX + box.m_dW},
      m_oY{y.m_dMin, y.m_dMax, bYDown ? box.m_dY : box.m_dY + box.m_dH, bYDown ? box.m_dY + box.m_dH : box.m_dY},
      m_bYDown(bYDown), m_sName(std::move(sName)), m_sTitle(std::move(sTitle))
{
}

PlotPoint CPlotPanel::Map(PlotPoint value) const noexcept
{
    return {m_oX(value.m_dX), m_oY(value.m_dY)};
}

// The parts are separated by spaces, so in the SVG each word is a class of its own: "axis x" on
// the panel "path" can be selected as axis, x or path.
std::string CPlotPanel::Role(std::string_view sRole) const
{
    return std::string(sRole) + " " + m_sName;
}

void CPlotPanel::DrawAxes(IPlotSurface& surface, const std::string& sXName, const std::string& sYName) const
{
    // Drawn in the grid's colour first; the axes then cover two of its sides.
    surface.StrokeBox(m_oBox, kPlotGrid, Role("outline"));
    DrawXAxis(surface, sXName);
    DrawYAxis(surface, sYName);
    // The axes last, over any grid line that meets them: the row of pixels just inside
    // the box's top or bottom edge, and the column just inside its left edge.
    surface.FillBox({m_oBox.m_dX, XAxisRow(), m_oBox.m_dW, 1.0}, kPlotAxis, Role("axis x"));
    surface.FillBox({m_oBox.m_dX, m_oBox.m_dY, 1.0, m_oBox.m_dH}, kPlotAxis, Role("axis y"));
    // With the x axis on top, its tick labels and name stand above the box too, so the title moves
    // further up to clear them.
    const double titleTop = m_oBox.m_dY - (m_bYDown ? 30.0 : 14.0);
    surface.Text(m_oBox.m_dX, titleTop, m_sTitle, kPlotInk, TextAnchor::Start, Role("title"));
}

double CPlotPanel::XAxisRow() const noexcept
{
    // The bottom edge itself is the first row outside the box, hence the 1 taken off: a box at 56
    // with height 125 has its last row at 180.
    return m_bYDown ? m_oBox.m_dY : m_oBox.m_dY + m_oBox.m_dH - 1.0;
}

void CPlotPanel::DrawXAxis(IPlotSurface& surface, const std::string& sName) const
{
    const double edge = XAxisRow();
    // The arguments must stay the same as those of RoundTicks below, so that the labels are made
    // for the spacing the ticks really have.
    const double step = RoundStep(m_oX.m_dFrom0, m_oX.m_dFrom1, kMostXTicks);
    for (const double value : RoundTicks(m_oX.m_dFrom0, m_oX.m_dFrom1, kMostXTicks)) {
        // Rounded down once, so that the grid line and its tick share one pixel column; the label
        // is centred on that column's middle, half a pixel on.
        const double x = std::floor(m_oX(value));
        // One pixel short at both ends, to leave the outline untouched.
        surface.FillBox({x, m_oBox.m_dY + 1.0, 1.0, m_oBox.m_dH - 2.0}, kPlotGrid, Role("grid"));
        // Ticks point out of the box: they end at the axis row when it is on top and start just
        // below it otherwise.
        const double tickTop = m_bYDown ? edge - kPlotTickLength : edge + 1.0;
        surface.FillBox({x, tickTop, 1.0, kPlotTickLength}, kPlotAxis, Role("tick x"));
        const double labelTop = m_bYDown ? edge - kPlotTickLength - 3.0 - kGlyphHeight : edge + kPlotTickLength + 4.0;
        surface.Text(x + 0.5, labelTop, TickLabel(value, step), kPlotInk, TextAnchor::Middle, Role("tick-label x"));
    }
    // The name stands at the axis's far end, beyond the labels.
    const double nameTop = m_bYDown ? edge - kPlotTickLength - 14.0 - kGlyphHeight : edge + kPlotTickLength + 15.0;
    surface.Text(m_oBox.m_dX + m_oBox.m_dW, nameTop, sName, kPlotInk, TextAnchor::End, Role("axis-name x"));
}

void CPlotPanel::DrawYAxis(IPlotSurface& surface, const std::string& sName) const
{
    const double edge = m_oBox.m_dX;
    // Puts the ends in ascending order for the tick functions, whichever way the range is given.
    const double low = std::min(m_oY.m_dFrom0, m_oY.m_dFrom1), high = std::max(m_oY.m_dFrom0, m_oY.m_dFrom1);
    const double step = RoundStep(low, high, kMostYTicks);
    for (const double value : RoundTicks(low, high, kMostYTicks)) {
        const double y = std::floor(m_oY(value));
        surface.FillBox({m_oBox.m_dX + 1.0, y, m_oBox.m_dW - 2.0, 1.0}, kPlotGrid, Role("grid"));
        surface.FillBox({edge - kPlotTickLength, y, kPlotTickLength, 1.0}, kPlotAxis, Role("tick y"));
        surface.Text(edge - kPlotTickLength - 3.0, y - 3.0, TickLabel(value, step), kPlotInk, TextAnchor::End,
                     Role("tick-label y"));
    }
    if (!sName.empty())
        surface.Text(edge - kPlotTickLength - 3.0, m_oBox.m_dY - 14.0, sName, kPlotInk, TextAnchor::End,
                     Role("axis-name y"));
}

void CPlotPanel::DrawWindows(IPlotSurface& surface, std::span<const PlotWindow> windows) const
{
    for (const PlotWindow& window : windows) {
        // Bands are cut to the inside of the outline: in a box from 600 to 970 they stay within
        // 601 to 969. A window wholly outside, or without length, ends up with right not above
        // left and is skipped.
        const double left = std::max(m_oX(window.m_dBegin), m_oBox.m_dX + 1.0);
        const double right = std::min(m_oX(window.m_dEnd), m_oBox.m_dX + m_oBox.m_dW - 1.0);
        if (right > left)
            surface.FillBox({left, m_oBox.m_dY + 1.0, right - left, m_oBox.m_dH - 2.0}, WindowColour(window),
                            Role(window.m_bSpiral ? "window spiral" : "window transition"));
    }
}

// Nothing is clipped to the box here, so the panel's ranges must already hold the curve and its
// keyframes. The markers follow the line so that they stay visible on it.
void CPlotPanel::DrawCurve(IPlotSurface& surface, const PlotCurve& curve) const
{
    std::vector<PlotPoint> points;
    points.reserve(curve.m_oPoints.size());
    for (const PlotPoint& value : curve.m_oPoints)
        points.push_back(Map(value));
    surface.Polyline(points, kPlotCurveWidth, kPlotCurve, Role("curve"));
    for (const PlotPoint& value : curve.m_oKeyframes)
        surface.Marker(Map(value), kPlotKeyframeSize, kPlotKeyframe, Role("keyframe"));
}

// Shared by the time charts' bands and the bands along the path, so that one kind of window has
// the same colour in both.
Rgb WindowColour(const PlotWindow& window) noexcept
{
    return window.m_bSpiral ? kPlotSpiralWindow : kPlotTransitionWindow;
}
