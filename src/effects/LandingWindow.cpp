#include "effects/LandingWindow.h"

#include "config/Numbers.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// x held to 0 ... nLimit, as a whole number; NaN gives 0.
int64_t HeldTo(double x, int64_t nLimit) noexcept
{
    if (!(x > 0.0))
        return 0;
    return x >= static_cast<double>(nLimit) ? nLimit : static_cast<int64_t>(x);
}

// The pixels [first, first + count) of a side of nSide pixels (nSide >= 2) covering
// [dLow, dHigh], first even, count at least 2. The bounds are taken as whole numbers
// when they lie within kSlack of one, so that the rounding of a quarter turn's sine and
// cosine does not widen the window.
void Span(double dLow, double dHigh, int64_t nSide, int32_t& nFirst, int32_t& nCount) noexcept
{
    constexpr double kSlack = 1e-9;
    int64_t nLow = HeldTo(std::floor(dLow + kSlack), nSide) & ~int64_t{1};
    int64_t nHigh = HeldTo(std::ceil(dHigh - kSlack), nSide);
    nLow = std::min(nLow, (nSide - 2) & ~int64_t{1});
    nHigh = std::max(nHigh, nLow + 2);
    nFirst = static_cast<int32_t>(std::min<int64_t>(nLow, INT32_MAX));
    nCount = static_cast<int32_t>(std::min<int64_t>(nHigh - nLow, INT32_MAX & ~1));
}

} // namespace

LandingWindow FindLandingWindow(int64_t nWidth, int64_t nHeight, double dCenterX, double dCenterY, double dAngle,
                                int32_t nFrameWidth, int32_t nFrameHeight) noexcept
{
    LandingWindow oWindow;
    oWindow.m_nWidth = 2;
    oWindow.m_nHeight = 2;
    oWindow.m_dCenterX = dCenterX;
    oWindow.m_dCenterY = dCenterY;
    const double dTurn = static_cast<double>(VideoOverlay::SaturateToFloat(dAngle));
    if (nWidth < 2 || nHeight < 2 || !std::isfinite(dCenterX) || !std::isfinite(dCenterY) || !std::isfinite(dTurn))
        return oWindow;
    const double dCos = std::cos(dTurn * kPi / 180.0);
    const double dSin = std::sin(dTurn * kPi / 180.0);
    const double dHalfW = static_cast<double>(nWidth) * 0.5;
    const double dHalfH = static_cast<double>(nHeight) * 0.5;
    // The destination's corners in the picture's pixels: the placement undone.
    double dLowU = HUGE_VAL, dHighU = -HUGE_VAL, dLowV = HUGE_VAL, dHighV = -HUGE_VAL;
    const double dCornersX[] = {0.0, static_cast<double>(std::max(nFrameWidth, 0))};
    const double dCornersY[] = {0.0, static_cast<double>(std::max(nFrameHeight, 0))};
    for (const double x : dCornersX)
        for (const double y : dCornersY) {
            const double dx = x - dCenterX, dy = y - dCenterY;
            const double u = dx * dCos + dy * dSin + dHalfW;
            const double v = -dx * dSin + dy * dCos + dHalfH;
            dLowU = std::min(dLowU, u);
            dHighU = std::max(dHighU, u);
            dLowV = std::min(dLowV, v);
            dHighV = std::max(dHighV, v);
        }
    Span(dLowU - kLandingMargin, dHighU + kLandingMargin, nWidth, oWindow.m_nLeft, oWindow.m_nWidth);
    Span(dLowV - kLandingMargin, dHighV + kLandingMargin, nHeight, oWindow.m_nTop, oWindow.m_nHeight);
    // The window's centre, from the whole's, turned with the picture.
    const double du = oWindow.m_nLeft + oWindow.m_nWidth * 0.5 - dHalfW;
    const double dv = oWindow.m_nTop + oWindow.m_nHeight * 0.5 - dHalfH;
    oWindow.m_dCenterX = dCenterX + du * dCos - dv * dSin;
    oWindow.m_dCenterY = dCenterY + du * dSin + dv * dCos;
    return oWindow;
}
