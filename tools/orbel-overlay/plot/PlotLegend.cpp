/*
 * Draws the legend from the top down, a swatch on the left and its text on the right. The fixed
 * rows come first, then one per window and one per note. All rows share one running top, so a
 * swatch has to be drawn before the call that writes its text.
 */
#include "PlotLegend.h"

#include "CPlotPanel.h"
#include "CanvasFont.h"
#include "PlotStyle.h"

#include <cstdio>

namespace {

constexpr double kSwatchWidth = 16.0;

std::string Time(double value)
{
    char text[32];
    // Six significant digits: 12.5 stays "12.5", while 1234567 becomes "1.23457e+06".
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string WindowText(const PlotWindow& window)
{
    return window.m_sName + " " + Time(window.m_dBegin) + " to " + Time(window.m_dEnd);
}

} // namespace

void DrawPlotLegend(IPlotSurface& surface, const PlotContent& content, const std::string& sTimeUnit, double dX,
                    double dTop)
{
    double top = dTop;
    const double textX = dX + kSwatchWidth + 6.0;
    // Captures top by reference and moves it on, so anything drawn afterwards belongs to the next
    // row.
    const auto Row = [&](const std::string& text) {
        surface.Text(textX, top, text, kPlotInk, TextAnchor::Start, "legend");
        top += kPlotLegendRow;
    };
    const double middle = kGlyphHeight / 2.0;
    surface.Line({dX, top + middle}, {dX + kSwatchWidth, top + middle}, kPlotCurveWidth, kPlotCurve, "legend-curve");
    Row("the centre, the scale, the angle");
    surface.Marker({dX + kSwatchWidth / 2.0, top + middle}, kPlotKeyframeSize, kPlotKeyframe, "legend-keyframe");
    Row("keyframe");
    surface.Line({dX + kSwatchWidth / 2.0, top + middle}, {dX + kSwatchWidth / 2.0, top + middle}, 5.0, kPlotTimeTick,
                 "legend-time-tick");
    Row("time along the path (" + sTimeUnit + ")");
    for (const PlotWindow& window : content.m_oWindows) {
        // Reaches one pixel above and one below the text's height.
        surface.FillBox({dX, top - 1.0, kSwatchWidth, kGlyphHeight + 2.0}, WindowColour(window), "legend-window");
        Row(WindowText(window));
    }
    for (const std::string& note : content.m_oNotes)
        Row(note);
}
