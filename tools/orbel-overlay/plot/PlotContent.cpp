/*
 * Flattens an evaluated animation into the point lists, windows and notes a plot draws.
 * PlotContentOf takes the time range from the first and last sample and fills the three curves in
 * one pass. Keyframes are added after that, because each one is tested against the finished range.
 * Windows and notes follow and are not tested against it.
 */
#include "PlotContent.h"

#include "effects/TransitionCatalogue.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr size_t kLongestName = 40; // characters of a name from the document shown

bool Within(const PlotContent& content, double time)
{
    // Both ends count as inside. A NaN time fails both comparisons, so its keyframe is left out.
    return time >= content.m_dFirstTime && time <= content.m_dLastTime;
}

void AddKeyframe(const PlotContent& content, std::vector<PlotPoint>& marks, double time, double x, double y)
{
    if (Within(content, time))
        marks.push_back({PlotValue(x), PlotValue(y)});
}

// The keyframes of the paths the overlay evaluates, those of the plotted times.
void AddKeyframes(PlotContent& content, const CAnimationModel& model)
{
    if (model.HasMove())
        for (const auto& k : model.MovePath().Keyframes())
            AddKeyframe(content, content.m_oPath.m_oKeyframes, k.m_dTime, k.m_dX, k.m_dY);
    // Each segment gives only its start point and the last one also its end, so three segments
    // give at most four marks and a shared joint is not marked twice.
    if (model.HasBezier()) {
        const auto& segments = model.BezierPath().Segments();
        for (const auto& s : segments)
            AddKeyframe(content, content.m_oPath.m_oKeyframes, s.m_dStartTime, s.m_dP0X, s.m_dP0Y);
        if (!segments.empty())
            AddKeyframe(content, content.m_oPath.m_oKeyframes, segments.back().m_dEndTime, segments.back().m_dP3X,
                        segments.back().m_dP3Y);
    }
    // The time is passed twice, once for the range test and once as the mark's horizontal value.
    if (model.HasScale())
        for (const auto& k : model.ScalePath().Keyframes())
            AddKeyframe(content, content.m_oScale.m_oKeyframes, k.m_dTime, k.m_dTime, k.m_dFactor);
    if (model.HasRotatePath())
        for (const auto& k : model.RotatePath().Keyframes())
            AddKeyframe(content, content.m_oAngle.m_oKeyframes, k.m_dTime, k.m_dTime, k.m_dAngle);
}

std::string TransitionName(const char* sSide, const AnimationWindow& window)
{
    // An id the catalogue lacks is still named, for example "transition in: effect 7".
    const TransitionKind* kind = FindTransition(window.m_nEffectId);
    return std::string("transition ") + sSide + ": " +
           (kind ? std::string(kind->m_sName) : "effect " + std::to_string(window.m_nEffectId));
}

void AddWindows(PlotContent& content, const CAnimationModel& model)
{
    // A spiral that ends before it begins is dropped; one of zero length is kept.
    if (const auto& spiral = model.SpiralWindow(); spiral && spiral->m_dEnd >= spiral->m_dBegin)
        content.m_oWindows.push_back({"spiral", spiral->m_dBegin, spiral->m_dEnd, true});
    if (const auto& begin = model.BeginTransition())
        content.m_oWindows.push_back({TransitionName("in", *begin), begin->m_dBegin, begin->m_dEnd, false});
    if (const auto& end = model.EndTransition())
        content.m_oWindows.push_back(
            {TransitionName("out", *end), PlotValue(end->m_dBegin), PlotValue(end->m_dEnd), false});
    if (const auto& name = model.OtherPresetName())
        content.m_oNotes.push_back("preset \"" + name->substr(0, kLongestName) + "\" is not Spiral: no spiral");
}

} // namespace

double PlotValue(double value) noexcept
{
    // NaN is tested first because clamp compares and would hand it back unchanged. Infinities
    // become plus or minus kPlotFarthest.
    return std::isnan(value) ? 0.0 : std::clamp(value, -kPlotFarthest, kPlotFarthest);
}

PlotContent PlotContentOf(const CAnimationModel& model, std::span<const AnimationSample> samples)
{
    PlotContent content;
    // front and back are undefined on an empty span, hence the need for one sample.
    content.m_dFirstTime = PlotValue(samples.front().m_dTime);
    // A single sample at 2.0 gives a last time of 2.000000001, so the range still has a length to
    // divide by.
    content.m_dLastTime = std::max(PlotValue(samples.back().m_dTime), content.m_dFirstTime + 1e-9);
    for (const AnimationSample& s : samples) {
        const double t = PlotValue(s.m_dTime);
        // Pushed together with the path's point, so both lists share an index; path points carry
        // no time of their own.
        content.m_oTimes.push_back(t);
        content.m_oPath.m_oPoints.push_back({PlotValue(s.m_dCenterX), PlotValue(s.m_dCenterY)});
        content.m_oScale.m_oPoints.push_back({t, PlotValue(s.m_dScale)});
        content.m_oAngle.m_oPoints.push_back({t, PlotValue(s.m_dAngle)});
    }
    AddKeyframes(content, model);
    AddWindows(content, model);
    return content;
}
