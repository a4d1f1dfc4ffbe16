// The part of a large overlay picture that the rotation stage can put into the
// destination, so that a stage may make that part alone.
#pragma once

#include <cstdint>

// A window of a picture, in its pixels, and where the rotation stage must centre the
// window so that its pixels land where the whole picture's would.
struct LandingWindow {
    int32_t m_nLeft = 0;
    int32_t m_nTop = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    double m_dCenterX = 0.0;
    double m_dCenterY = 0.0;
};

// The pixels of a picture of nWidth x nHeight (each at least 2), placed as the rotation
// stage places it (its centre on (dCenterX, dCenterY), turned by dAngle degrees
// clockwise, the angle as GDI+ receives it), whose squares can reach a destination of
// nFrameWidth x nFrameHeight, widened by kLandingMargin pixels on every side for the
// draw's sampling and edge smoothing, with an even left and top, inside the picture and at
// least 2 x 2. When nothing lands, or the placement is not finite, a 2 x 2 window whose
// place lies outside the destination, or at the picture's corner.
LandingWindow FindLandingWindow(int64_t nWidth, int64_t nHeight, double dCenterX, double dCenterY, double dAngle,
                                int32_t nFrameWidth, int32_t nFrameHeight) noexcept;

inline constexpr int32_t kLandingMargin = 4;
