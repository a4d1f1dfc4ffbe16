/*
 * Marks round times along the path with dots and labels: PathAt finds the place between two
 * samples, the panel maps it to the picture, and a label is left out where another stands too
 * near. The sample times must ascend and pair by index with the path's points, of which there must
 * be at least one.
 */
#include "PathTimeTicks.h"

#include "CanvasFont.h"
#include "PlotStyle.h"
#include "PlotTicks.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMostTimeTicks = 11;
constexpr double kLabelSpacing = 14.0; // pixels between two labels' corners, at the least

bool Crowded(const std::vector<PlotPoint>& labels, PlotPoint at)
{
    return std::any_of(labels.begin(), labels.end(), [&](PlotPoint p) {
        // Both distances must be small, and the limit is wider across because labels are wider
        // than high: 28 pixels across, 14 down.
        return std::fabs(p.m_dX - at.m_dX) < kLabelSpacing * 2.0 && std::fabs(p.m_dY - at.m_dY) < kLabelSpacing;
    });
}

} // namespace

PlotPoint PathAt(const PlotContent& content, double t)
{
    const std::vector<double>& times = content.m_oTimes;
    const std::vector<PlotPoint>& points = content.m_oPath.m_oPoints;
    // The first sample later than t. With times 0, 1, 2 and t = 1.5 it is index 2, and f is 0.5;
    // times outside the samples take the first or last point.
    const size_t after = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    if (after == 0)
        return points.front();
    if (after == times.size())
        return points.back();
    const double t0 = times[after - 1], t1 = times[after];
    const double f = t1 > t0 ? (t - t0) / (t1 - t0) : 0.0;
    const PlotPoint a = points[after - 1], b = points[after];
    return {a.m_dX + (b.m_dX - a.m_dX) * f, a.m_dY + (b.m_dY - a.m_dY) * f};
}

void DrawPathTimeTicks(IPlotSurface& surface, const CPlotPanel& panel, const PlotContent& content)
{
    const double step = RoundStep(content.m_dFirstTime, content.m_dLastTime, kMostTimeTicks);
    std::vector<PlotPoint> labels;
    for (const double t : RoundTicks(content.m_dFirstTime, content.m_dLastTime, kMostTimeTicks)) {
        const PlotPoint at = panel.Map(PathAt(content, t));
        // A line from a point to itself gives a dot 5 pixels wide.
        surface.Line(at, at, 5.0, kPlotTimeTick, panel.Role("time-tick"));
        const PlotPoint label{at.m_dX + 5.0, at.m_dY - 4.0 - kGlyphHeight};
        // Only the label is dropped, not the dot. Where the path rests or returns, the earliest
        // time keeps its label.
        if (Crowded(labels, label))
            continue;
        labels.push_back(label);
        surface.Text(label.m_dX, label.m_dY, TickLabel(t, step), kPlotTimeTick, TextAnchor::Start,
                     panel.Role("time-tick-label"));
    }
}
