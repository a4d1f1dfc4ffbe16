// The keyframed scale factor of the "Scale" section.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace VideoOverlay {

struct ScaleKeyframe {
    double m_dTime;   // in the unit of SetTime's time
    double m_dFactor; // 1.0 keeps the overlay's size, 0.5 halves width and height
};

class ScalePath {
public:
    virtual ~ScalePath();

    // Frees the keyframes, then reads a "Units" list (time, factor per keyframe, in text
    // order, unsorted) and resets the current interval to 0. Always succeeds: an empty
    // text gives no keyframes, an incomplete last pair is left out.
    bool Parse(std::string_view text);

    // Writes the factor for time t: a keyframe's factor at its exact time, linear
    // interpolation inside an interval; leaves it where no interval holds t.
    void Evaluate(const double& t, double& factor);
    const std::vector<ScaleKeyframe>& Keyframes() const noexcept { return m_oKeyframes; }
    // Index of the interval found by the latest evaluation, -1 when it found none.
    int32_t Current() const noexcept { return m_nCurrent; }

private:
    std::vector<ScaleKeyframe> m_oKeyframes;
    int32_t m_nCurrent = 0;
};

} // namespace VideoOverlay
