// What a document makes of the overlay's centre, scale factor and angle over time,
// read through the overlay's own reader and path classes and evaluated in the order
// SetTime evaluates them, call by call (the spiral's offsets add up from call to call
// where no position path sets the centre, so the sequence of times matters).
#pragma once

#include "effects/RotatePath.h"
#include "effects/ScalePath.h"
#include "motion/CubicBezierCurvePath.h"
#include "motion/MovePath.h"
#include "motion/Preset.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace XmlUtils {
class CXmlNode;
}

// A stretch of the overlay's time: the spiral's window or a transition's.
struct AnimationWindow {
    double m_dBegin; // in the unit of SetTime's time, counted from the overlay's start
    double m_dEnd;
    int32_t m_nEffectId; // the transition's effect number; 0 for the spiral
};

struct AnimationSample {
    double m_dTime;
    double m_dCenterX;
    double m_dCenterY;
    double m_dScale;
    double m_dAngle;
};

class CAnimationModel {
public:
    // The document must load (DocumentLoadProblem gives nothing).
    explicit CAnimationModel(const std::string& sDocument);

    // The state after SetTime with each time of times in turn, on a freshly configured
    // overlay.
    std::vector<AnimationSample> Evaluate(std::span<const double> times) const;

    double StartTime() const noexcept { return m_dStartTime; }
    double EndTime() const noexcept { return m_dEndTime; }
    double CenterX() const noexcept { return m_dCenterX; }
    double CenterY() const noexcept { return m_dCenterY; }
    bool HasMove() const noexcept { return m_bMove; }
    bool HasBezier() const noexcept { return m_bBezier; }
    bool HasScale() const noexcept { return m_bScale; }
    bool HasRotatePath() const noexcept { return m_bRotatePath; }
    double FixedAngle() const noexcept { return m_dAngle; }
    const VideoOverlay::MovePath& MovePath() const noexcept { return m_oMovePath; }
    const VideoOverlay::CubicBezierCurvePath& BezierPath() const noexcept { return m_oBezierPath; }
    const VideoOverlay::ScalePath& ScalePath() const noexcept { return m_oScalePath; }
    const VideoOverlay::CRotatePath& RotatePath() const noexcept { return m_oRotatePath; }
    const VideoOverlay::Preset& Preset() const noexcept { return m_oPreset; }
    // The spiral's window, both ends included, when the document sets one up.
    const std::optional<AnimationWindow>& SpiralWindow() const noexcept { return m_oSpiral; }
    // "PresetName" of a MovePreset that is not a spiral, as written.
    const std::optional<std::string>& OtherPresetName() const noexcept { return m_oOtherPreset; }
    // The transitions' windows where their length is above 0: the start one from 0, the
    // end one measured back from the window's length.
    const std::optional<AnimationWindow>& BeginTransition() const noexcept { return m_oBeginTransition; }
    const std::optional<AnimationWindow>& EndTransition() const noexcept { return m_oEndTransition; }

private:
    void ReadTransitions(const XmlUtils::CXmlNode& root);

    double m_dStartTime = 0.0;
    double m_dEndTime = 0.0;
    double m_dCenterX = 0.0;
    double m_dCenterY = 0.0;
    double m_dAngle = 0.0;
    bool m_bMove = false;
    bool m_bBezier = false;
    bool m_bScale = false;
    bool m_bRotatePath = false;
    // Evaluation changes only the paths' interval caches, not what they yield.
    mutable VideoOverlay::MovePath m_oMovePath;
    VideoOverlay::CubicBezierCurvePath m_oBezierPath;
    mutable VideoOverlay::ScalePath m_oScalePath;
    VideoOverlay::CRotatePath m_oRotatePath;
    VideoOverlay::Preset m_oPreset;
    std::optional<AnimationWindow> m_oSpiral;
    std::optional<std::string> m_oOtherPreset;
    std::optional<AnimationWindow> m_oBeginTransition;
    std::optional<AnimationWindow> m_oEndTransition;
};
