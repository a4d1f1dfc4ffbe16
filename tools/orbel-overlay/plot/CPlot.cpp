/*
 * Lays out one picture of fixed size and draws it through IPlotSurface, so that a single Draw
 * serves both file kinds. Write picks the surface from the file name; Draw then places the title,
 * the path's chart at the left, the two time charts at the right and the legend under them. Later
 * calls cover earlier ones, so the order inside the drawing methods matters: the frame's fill
 * comes first and keyframes come last. The drawing methods change nothing in the object, so it can
 * be drawn again.
 */
#include "CPlot.h"

#include "CPlotPanel.h"
#include "CPngSurface.h"
#include "CSvgSurface.h"
#include "CTempFile.h"
#include "CanvasFont.h"
#include "PathTimeTicks.h"
#include "PlotLegend.h"
#include "PlotStyle.h"

#include <algorithm>
#include <cmath>

namespace {

// Where the charts stand on the picture.
constexpr PlotBox kPathArea{60, 56, 440, 384}; // the path's chart fits in it, one scale for x and y
// Both time charts share one left edge and width, so equal times stand one above the other. The
// scale chart takes rows 56 to 181 and the angle chart 235 to 360; the rows between are for the
// upper chart's labels and axis name and the lower chart's title.
constexpr double kTimeLeft = 600, kTimeWidth = 370, kTimeHeight = 125;
constexpr double kScaleTop = 56, kAngleTop = 235, kLegendTop = 405;
constexpr double kMargin = 0.04; // of a chart's span (the path's larger one), around it

// The range of the values along one axis, widened to hold the value.
void Widen(PlotAxisRange& range, double value)
{
    // The range stands first in both calls, so a NaN value compares false and leaves the range as
    // it was; with the arguments swapped, NaN would take its place.
    range.m_dMin = std::min(range.m_dMin, value), range.m_dMax = std::max(range.m_dMax, value);
}

// The range with kMargin of its span added at both ends, so that nothing drawn at its
// ends lies on an axis.
PlotAxisRange Padded(PlotAxisRange range)
{
    // A range of 0 to 100 becomes -4 to 104.
    const double pad = kMargin * (range.m_dMax - range.m_dMin);
    return {range.m_dMin - pad, range.m_dMax + pad};
}

// A chart's range of values: from 0 (or below) to at least 1 above its lowest value.
PlotAxisRange ValueRange(const PlotCurve& curve)
{
    // Starting from 0 keeps zero on the chart even when all values lie well above it.
    PlotAxisRange range{0.0, 0.0};
    for (const PlotPoint& p : curve.m_oPoints)
        Widen(range, p.m_dY);
    // A keyframe's value need not be among the sampled points, so the keyframes widen the range
    // too.
    for (const PlotPoint& p : curve.m_oKeyframes)
        Widen(range, p.m_dY);
    // A curve that stays at 0 would leave a range without height; here it gets 0 to 1, which the
    // padding turns into -0.04 to 1.04.
    range.m_dMax = std::max(range.m_dMax, range.m_dMin + 1.0);
    return Padded(range);
}

} // namespace

CPlot::CPlot(PlotContent content, const PlotSettings& settings, std::string sTitle)
    : m_oContent(std::move(content)), m_oSettings(settings), m_sTitle(std::move(sTitle))
{
}

void CPlot::Write(const std::string& sPath) const
{
    // The length test keeps size() - 4 from wrapping around on short names. The comparison is
    // case-sensitive, so a name ending in .SVG gets a PNG.
    if (sPath.size() >= 4 && sPath.compare(sPath.size() - 4, 4, ".svg") == 0) {
        CTempFile file(sPath);
        const std::string svg = Svg();
        file.WriteAll(svg.data(), svg.size());
        // Comes last, so an exception from drawing or writing leaves before the file is committed.
        file.Commit();
        return;
    }
    CPngSurface png(kPlotWidth, kPlotHeight, kPlotBackground);
    Draw(png);
    png.Write(sPath);
}

std::string CPlot::Svg() const
{
    CSvgSurface svg(kPlotWidth, kPlotHeight, kPlotBackground);
    Draw(svg);
    return svg.Document();
}

void CPlot::Draw(IPlotSurface& surface) const
{
    surface.Text(20, 10, m_sTitle, kPlotInk, TextAnchor::Start, "document-title");
    DrawPath(surface);
    DrawTimePanel(surface, m_oContent.m_oScale, kScaleTop, "scale", "scale factor over time");
    DrawTimePanel(surface, m_oContent.m_oAngle, kAngleTop, "angle", "angle (degrees, clockwise) over time");
    DrawPlotLegend(surface, m_oContent, m_oSettings.m_sTimeUnit, kTimeLeft, kLegendTop);
}

// Both ranges start as the whole frame and can only widen, so the frame is always in view and a
// path that leaves it makes the scale smaller.
CPlotPanel CPlot::PathPanel() const
{
    // The frame, the path and its keyframes, with a margin; x and y on one scale.
    PlotAxisRange x{0.0, static_cast<double>(m_oSettings.m_nWindowWidth)};
    PlotAxisRange y{0.0, static_cast<double>(m_oSettings.m_nWindowHeight)};
    for (const std::vector<PlotPoint>* points : {&m_oContent.m_oPath.m_oPoints, &m_oContent.m_oPath.m_oKeyframes})
        for (const PlotPoint& p : *points)
            Widen(x, p.m_dX), Widen(y, p.m_dY);
    // One margin in frame pixels for both axes, unlike Padded, so that the space around the frame
    // is even. A 640x360 frame with the path inside it gets 25.6, giving spans of 691.2 and 411.2.
    const double margin = kMargin * std::max(x.m_dMax - x.m_dMin, y.m_dMax - y.m_dMin);
    x = {x.m_dMin - margin, x.m_dMax + margin}, y = {y.m_dMin - margin, y.m_dMax + margin};
    // The tighter direction decides the scale. For those spans it is 440 / 691.2, about 0.637, and
    // the box becomes 440 by 262 rather than filling the area's height.
    const double fit = std::min(kPathArea.m_dW / (x.m_dMax - x.m_dMin), kPathArea.m_dH / (y.m_dMax - y.m_dMin));
    const PlotBox box{kPathArea.m_dX, kPathArea.m_dY, std::round((x.m_dMax - x.m_dMin) * fit),
                      std::round((y.m_dMax - y.m_dMin) * fit)};
    return CPlotPanel(box, x, y, true, "path", "centre path over the frame");
}

void CPlot::DrawPath(IPlotSurface& surface) const
{
    const CPlotPanel panel = PathPanel();
    const PlotBox frame = FrameBox(panel);
    // Filled before the axes, or it would hide the grid lines that cross the frame.
    surface.FillBox(frame, kPlotFrameFill, panel.Role("frame"));
    panel.DrawAxes(surface, "x (pixels)", "y");
    DrawFrameEdge(surface, panel, frame);
    DrawPathWindows(surface, panel);
    // A copy, because its keyframes are removed while the content must keep them for the loop
    // below.
    PlotCurve path = m_oContent.m_oPath;
    path.m_oKeyframes.clear(); // drawn over the time ticks
    panel.DrawCurve(surface, path);
    DrawPathTimeTicks(surface, panel, m_oContent);
    for (const PlotPoint& value : m_oContent.m_oPath.m_oKeyframes)
        surface.Marker(panel.Map(value), kPlotKeyframeSize, kPlotKeyframe, panel.Role("keyframe"));
}

PlotBox CPlot::FrameBox(const CPlotPanel& panel) const
{
    // The panel's y grows downwards, so the origin maps to the top left corner and the differences
    // below come out positive.
    const PlotPoint topLeft = panel.Map({0.0, 0.0});
    const PlotPoint bottomRight =
        panel.Map({static_cast<double>(m_oSettings.m_nWindowWidth), static_cast<double>(m_oSettings.m_nWindowHeight)});
    return {topLeft.m_dX, topLeft.m_dY, bottomRight.m_dX - topLeft.m_dX, bottomRight.m_dY - topLeft.m_dY};
}

void CPlot::DrawFrameEdge(IPlotSurface& surface, const CPlotPanel& panel, const PlotBox& frame) const
{
    surface.StrokeBox(frame, kPlotFrameEdge, panel.Role("frame-edge"));
    // Text takes the top of its capitals, so the glyph height comes off as well to leave 4 pixels
    // between the label's foot and the frame's bottom.
    surface.Text(frame.m_dX + 4.0, frame.m_dY + frame.m_dH - 4.0 - kGlyphHeight,
                 "frame " + std::to_string(m_oSettings.m_nWindowWidth) + "x" +
                     std::to_string(m_oSettings.m_nWindowHeight),
                 kPlotFrameEdge, TextAnchor::Start, panel.Role("frame-label"));
}

void CPlot::DrawPathWindows(IPlotSurface& surface, const CPlotPanel& panel) const
{
    // A window's stretch of the path, as a wide band under the curve.
    const std::vector<double>& times = m_oContent.m_oTimes;
    for (const PlotWindow& window : m_oContent.m_oWindows) {
        std::vector<PlotPoint> band;
        // Times and path points pair by index, so there must be a point for each time. Both ends
        // of the window count as inside.
        for (size_t i = 0; i < times.size(); ++i)
            if (times[i] >= window.m_dBegin && times[i] <= window.m_dEnd)
                band.push_back(panel.Map(m_oContent.m_oPath.m_oPoints[i]));
        // A window that falls between two samples collects no points and gets no band.
        if (!band.empty())
            surface.Polyline(band, kPlotWindowWidth, WindowColour(window),
                             panel.Role(window.m_bSpiral ? "window spiral" : "window transition"));
    }
}

void CPlot::DrawTimePanel(IPlotSurface& surface, const PlotCurve& curve, double dTop, const std::string& sName,
                          const std::string& sTitle) const
{
    const CPlotPanel panel({kTimeLeft, dTop, kTimeWidth, kTimeHeight},
                           Padded({m_oContent.m_dFirstTime, m_oContent.m_dLastTime}), ValueRange(curve), false, sName,
                           sTitle);
    // The bands are filled boxes, so they go under the grid and the curve.
    panel.DrawWindows(surface, m_oContent.m_oWindows);
    // The empty name makes the panel leave out the y axis's name; the chart's title says what the
    // values are.
    panel.DrawAxes(surface, "time (" + m_oSettings.m_sTimeUnit + ")", "");
    panel.DrawCurve(surface, curve);
}
