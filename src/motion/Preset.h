// The motion preset of the overlay (the spiral): an offset of the centre that needs no
// keyframes. Until a document sets one up it is inactive and offsets nothing; once set
// up it stays active for the life of its owner, and a later spiral replaces its values.
#pragma once

#include <cstdint>

namespace VideoOverlay {

class Preset {
public:
    virtual ~Preset() = default;

    // Sets up the spiral over the window [nTimeBegin, nTimeEnd] of whole time units: at
    // the window's end the overlay has turned by nCurlsCount half-turns and stands
    // nCurlsCount × nSpiralRadius ÷ π pixels from the point it winds around. nFromCenter
    // is kept and not used.
    void SetSpiral(const int32_t& nTimeBegin, const int32_t& nTimeEnd, const int32_t& nCurlsCount,
                   const int32_t& nSpiralRadius, int32_t nFromCenter) noexcept;

    // 1 with the whole-pixel offsets (cut toward zero) of the spiral at time t when the
    // preset is active and t lies inside its window, both ends included; 0 with the
    // offsets untouched otherwise. A window of one instant gives the offsets (0, 0) there.
    int32_t Evaluate(const double& t, int32_t& dx, int32_t& dy) const noexcept;

    bool IsActive() const noexcept { return m_nActive != 0; }

private:
    int32_t m_nActive = 0;
    int32_t m_nTimeBegin = 0;
    int32_t m_nTimeEnd = 0;
    int32_t m_nFromCenter = 0;
    double m_dDuration = 0.0;    // time end − time begin
    double m_dRadiusScale = 0.0; // pixels from the centre at the window's end
    double m_dAngleScale = 0.0;  // radians turned at the window's end
};

} // namespace VideoOverlay
