// The keyframed rotation angle of the "Rotate" section.
#pragma once

#include <string_view>
#include <vector>

namespace VideoOverlay {

struct RotateKeyframe {
    double m_dTime;  // in the unit of SetTime's time
    double m_dAngle; // degrees, positive clockwise on the picture, not brought into 0 … 360
};

class CRotatePath {
public:
    virtual ~CRotatePath();

    // Replaces the keyframes by those of a "Units" list (time, angle per keyframe, in
    // text order, unsorted); a pair is added only when both its values are present. True
    // when at least one keyframe was read, so an empty text fails.
    bool Parse(std::string_view text);

    // The angle at time t: a keyframe's angle at its exact time, inside an interval the
    // interpolation the short way round the circle; 0.0 where no interval holds t.
    double Evaluate(double t) const;
    const std::vector<RotateKeyframe>& Keyframes() const noexcept { return m_oKeyframes; }

private:
    std::vector<RotateKeyframe> m_oKeyframes;
};

} // namespace VideoOverlay
