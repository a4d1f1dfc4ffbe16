// What a plot shows of a document, in the document's own units: the curves sampled at
// the frames' times, the keyframes that shape them, and the spiral's and transitions'
// windows. Values as drawn: NaN as 0, magnitudes held to kPlotFarthest, so that no span
// of them overflows.
#pragma once

#include "CAnimationModel.h"
#include "PlotGeometry.h"

#include <span>
#include <string>
#include <vector>

inline constexpr double kPlotFarthest = 1e12;

struct PlotCurve {
    std::vector<PlotPoint> m_oPoints;    // (time, value), or (x, y) for the centre's path
    std::vector<PlotPoint> m_oKeyframes; // the keyframes within the plotted times, likewise
};

struct PlotWindow {
    std::string m_sName; // "spiral", "transition in: circle open"
    double m_dBegin;
    double m_dEnd;
    bool m_bSpiral; // otherwise a transition
};

struct PlotContent {
    double m_dFirstTime;
    double m_dLastTime; // above m_dFirstTime
    std::vector<double> m_oTimes; // of the path's points
    PlotCurve m_oPath;
    PlotCurve m_oScale;
    PlotCurve m_oAngle;
    std::vector<PlotWindow> m_oWindows; // the spiral first, then the transitions
    std::vector<std::string> m_oNotes;  // what the document sets up that shows nowhere
};

// samples: the model evaluated at the frames' times, in order (at least one).
PlotContent PlotContentOf(const CAnimationModel& model, std::span<const AnimationSample> samples);

// The value as drawn.
double PlotValue(double value) noexcept;
