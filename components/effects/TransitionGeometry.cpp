/*
 * Turns positions into mixing weights, directions into clock angles and coordinates into noise.
 * Shares become weights through WeightOf, which FillRamp calls only where its ramp may be
 * climbing. ClockAngle folds a direction into an eighth of a turn, where Arctangent works, then
 * unfolds the result. Nothing is kept between calls, so their order is free.
 */
#include "TransitionGeometry.h"

#include <config/Numbers.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace TransitionGeometry {
namespace {

// atan(z) for 0 <= z <= 1: reduced by atan(z) = pi / 6 + atan((z sqrt 3 - 1) / (z + sqrt 3))
// to |z| <= tan(pi / 12) < 0.268, where the series to z^17 is within 1e-11.
double Arctangent(double z) noexcept
{
    constexpr double kSqrt3 = 1.73205080756887729353;
    constexpr double kTanTwelfth = 0.26794919243112270647;
    double offset = 0;
    if (z > kTanTwelfth) {
        // At z = 1 this gives 0.732 / 2.732 = 0.268, the largest value the series has to handle.
        z = (z * kSqrt3 - 1) / (z + kSqrt3);
        offset = kPi / 6;
    }
    // z (1 - z^2 / 3 + z^4 / 5 - ...), evaluated from the smallest term outward.
    const double z2 = z * z;
    double sum = 0;
    // Horner's scheme over the odd k: the sign is plus for 17, 13, ... 1 and minus for 15, 11, ...
    // 3.
    for (int k = 17; k >= 1; k -= 2)
        sum = ((k / 2) % 2 ? -1.0 : 1.0) / k + z2 * sum;
    return offset + z * sum;
}

} // namespace

double Overlap(double a0, double a1, double b0, double b1) noexcept
{
    const double length = std::min(a1, b1) - std::max(a0, b0);
    return length > 0 ? length : 0;
}

uint16_t WeightOf(double share) noexcept
{
    return static_cast<uint16_t>(std::clamp(VideoOverlay::SaturateToInt32(Clamp01(share) * 256 + 0.5), 0, 256));
}

LONG WholePixels(double amount, LONG limit) noexcept
{
    return std::clamp<LONG>(VideoOverlay::SaturateToInt32(amount + 0.5), 0, std::max<LONG>(limit, 0));
}

void FillRamp(std::span<uint16_t> weights, double v0, double step, bool smooth) noexcept
{
    const auto weightAt = [&](double x) { return WeightOf(smooth ? Smoothstep(v0 + step * x) : v0 + step * x); };
    const LONG count = static_cast<LONG>(weights.size());
    // A zero step would divide by zero below, so the line takes one weight. An infinite step times
    // 0 is NaN, which counts as 0.
    if (!(std::isfinite(v0) && std::isfinite(step)) || step == 0) {
        std::fill(weights.begin(), weights.end(), weightAt(0));
        return;
    }
    // The shape climbs between x = -v0 / step and (1 - v0) / step; beyond, it is flat.
    const double a = -v0 / step, b = (1 - v0) / step;
    // One spare pixel on each side absorbs rounding in the divisions. With v0 = -1 and step = 0.25
    // the climb spans 4 to 8, so pixels 3 to 8 are evaluated.
    const LONG first = std::clamp<LONG>(VideoOverlay::SaturateToInt32(std::floor(std::min(a, b))) - 1, 0, count);
    const LONG last = std::clamp<LONG>(VideoOverlay::SaturateToInt32(std::ceil(std::max(a, b))) + 1, first, count);
    const uint16_t before = step > 0 ? 0 : 256, after = step > 0 ? 256 : 0;
    std::fill(weights.begin(), weights.begin() + first, before);
    for (LONG x = first; x < last; ++x)
        weights[static_cast<std::size_t>(x)] = weightAt(x);
    std::fill(weights.begin() + last, weights.end(), after);
}

Travel TravelOf(TransitionVariant variant) noexcept
{
    switch (variant) {
    case TransitionVariant::Right:
        return {true, false};
    case TransitionVariant::Up:
        return {false, true};
    case TransitionVariant::Down:
        return {false, false};
    // Left, and any variant that names no direction, ends up here.
    default:
        return {true, true};
    }
}

double ClockAngle(double dx, double dy) noexcept
{
    // Clockwise from up on a y-down picture is atan2(dx, -dy).
    const double along = -dy, across = dx;
    const double longer = std::max(std::fabs(along), std::fabs(across));
    if (!(longer > 0))
        return 0;
    const double shorter = std::min(std::fabs(along), std::fabs(across));
    double angle = Arctangent(shorter / longer);
    // The ratio measures from the nearer axis; when that is the horizontal one, the complement
    // gives the angle from the vertical.
    if (std::fabs(across) > std::fabs(along))
        angle = kPi / 2 - angle;
    if (along < 0)
        angle = kPi - angle;
    if (across < 0)
        angle = 2 * kPi - angle;
    // A tiny negative dx can round 2 pi - angle up to 2 pi itself, which has to wrap to 0.
    return angle >= 2 * kPi ? 0 : angle;
}

uint32_t Noise(uint32_t x, uint32_t y, uint32_t seed) noexcept
{
    // Products wrap modulo 2^32. Without the offset on y, all-zero input would stay 0 through
    // every later step.
    uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

} // namespace TransitionGeometry
