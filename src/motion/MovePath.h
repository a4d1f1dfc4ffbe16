// The keyframed position path of the "Move" section: times with positions of the
// overlay's centre.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace VideoOverlay {

struct MoveKeyframe {
    double m_dTime; // in the unit of SetTime's time
    double m_dX;    // centre, in pixels of the destination frame; a whole number
    double m_dY;    // likewise; y grows downwards
};

class MovePath {
public:
    virtual ~MovePath();

    // Replaces the keyframes by those of a "Path" list (time, x, y per keyframe, in text
    // order, unsorted) and resets the current interval to 0. Always succeeds: an empty
    // text gives no keyframes, an incomplete last group is left out.
    bool Parse(std::string_view text);

    // Writes the centre for time t: the keyframe's position at its exact time, linear
    // interpolation inside an interval [time i, time i + 1); leaves it where no interval
    // holds t (no keyframes, one keyframe, outside, at the last keyframe's time).
    void Evaluate(double t, double& x, double& y);
    // Releases the keyframes (capacity included) and resets the current interval to 0.
    void Clear() noexcept;

    const std::vector<MoveKeyframe>& Keyframes() const noexcept { return m_oKeyframes; }
    // Index of the interval found by the latest evaluation, -1 when it found none.
    int32_t Current() const noexcept { return m_nCurrent; }

private:
    std::vector<MoveKeyframe> m_oKeyframes;
    int32_t m_nCurrent = 0;
};

} // namespace VideoOverlay
