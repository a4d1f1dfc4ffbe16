/*
 * Bounds the turned picture from its centre and half extents alone, without computing corners.
 * Each edge is rounded outward, widened by the margin, then clipped to the frame.
 */
#include "effects/OverlayBox.h"

#include "config/Numbers.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// x held to 0 ... nLimit; NaN gives 0.
int32_t HeldTo(double x, int32_t nLimit) noexcept
{
    // Written negated so that NaN, which fails every comparison, returns here and never reaches
    // the integer cast.
    if (!(x > 0.0))
        return 0;
    return x >= static_cast<double>(nLimit) ? nLimit : static_cast<int32_t>(x);
}

} // namespace

FrameBox FindOverlayBox(int64_t nWidth, int64_t nHeight, double dCenterX, double dCenterY, double dAngle,
                        int32_t nFrameWidth, int32_t nFrameHeight) noexcept
{
    const double dX = VideoOverlay::SaturateToFloat(dCenterX);
    const double dY = VideoOverlay::SaturateToFloat(dCenterY);
    const double dTurn = VideoOverlay::SaturateToFloat(dAngle);
    if (nWidth < 1 || nHeight < 1 || nFrameWidth < 1 || nFrameHeight < 1 || !std::isfinite(dX) ||
        !std::isfinite(dY) || !std::isfinite(dTurn))
        return FrameBox();
    const double dCos = std::cos(dTurn * kPi / 180.0);
    const double dSin = std::sin(dTurn * kPi / 180.0);
    const double dHalfW = static_cast<double>(nWidth) * 0.5 + 0.5;
    const double dHalfH = static_cast<double>(nHeight) * 0.5 + 0.5;
    // Half extents of the turned rectangle, the smoothed edge included.
    const double dReachX = std::fabs(dHalfW * dCos) + std::fabs(dHalfH * dSin);
    const double dReachY = std::fabs(dHalfW * dSin) + std::fabs(dHalfH * dCos);
    // Example: a 100 x 50 picture turned by 90 degrees about x = 200 has dReachX 25.5, so the
    // edges are 174 - 2 = 172 and 226 + 2 = 228.
    const int32_t nLeft = HeldTo(std::floor(dX - dReachX) - kOverlayBoxMargin, nFrameWidth);
    const int32_t nRight = HeldTo(std::ceil(dX + dReachX) + kOverlayBoxMargin, nFrameWidth);
    const int32_t nTop = HeldTo(std::floor(dY - dReachY) - kOverlayBoxMargin, nFrameHeight);
    const int32_t nBottom = HeldTo(std::ceil(dY + dReachY) + kOverlayBoxMargin, nFrameHeight);
    // A box wholly beyond one side has both edges held to the same bound, 0 or the frame's side,
    // and ends here as empty.
    if (nLeft >= nRight || nTop >= nBottom)
        return FrameBox();
    return FrameBox{nLeft, nTop, nRight - nLeft, nBottom - nTop};
}
