#include "motion/Preset.h"

#include "config/Numbers.h"

#include <cmath>

namespace VideoOverlay {

namespace {

constexpr double kPi = 3.141592653589793;

} // namespace

void Preset::SetSpiral(const int32_t& nTimeBegin, const int32_t& nTimeEnd, const int32_t& nCurlsCount,
                       const int32_t& nSpiralRadius, int32_t nFromCenter) noexcept
{
    m_nTimeBegin = nTimeBegin;
    m_nTimeEnd = nTimeEnd;
    m_nFromCenter = nFromCenter;
    // The difference and the product are exact in 64 bits, whatever the document holds.
    m_dDuration = static_cast<double>(int64_t{nTimeEnd} - int64_t{nTimeBegin});
    m_dAngleScale = nCurlsCount * kPi;
    m_dRadiusScale = static_cast<double>(int64_t{nCurlsCount} * int64_t{nSpiralRadius}) / kPi;
    m_nActive = 1;
}

int32_t Preset::Evaluate(const double& t, int32_t& dx, int32_t& dy) const noexcept
{
    // Written so that a NaN time lies outside the window too.
    if (m_nActive == 0 || !(t >= m_nTimeBegin && t <= m_nTimeEnd))
        return 0;
    // A window of one instant has not begun to wind: u is 0 there, not 0 ÷ 0.
    const double u = m_dDuration > 0.0 ? (t - m_nTimeBegin) / m_dDuration : 0.0;
    const double theta = m_dAngleScale * u;
    const double rho = m_dRadiusScale * u;
    dx = SaturateToInt32(std::cos(theta) * rho);
    dy = SaturateToInt32(std::sin(theta) * rho);
    return 1;
}

} // namespace VideoOverlay
