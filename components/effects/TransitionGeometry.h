// Geometry shared by the transitions: shares of a pixel covered by a region, their
// weights, the way a movement goes, angles and noise.
//
// Pixel x covers [x, x + 1); its centre is x + 0.5. Every function is defined for every
// input: NaN shares count as 0, and every double that becomes an integer goes through
// the project's saturating conversion.
#pragma once

#include "TransitionCatalogue.h"

#include <orbel/Platform.h>

#include <cstdint>
#include <span>

namespace TransitionGeometry {

// v held to 0 ... 1; NaN gives 0.
inline double Clamp01(double v) noexcept { return v > 0 ? (v < 1 ? v : 1) : 0; }
// 3 s^2 - 2 s^3 of s held to 0 ... 1: 0 at 0, 1 at 1, flat at both ends.
inline double Smoothstep(double s) noexcept
{
    s = Clamp01(s);
    return s * s * (3 - 2 * s);
}
// The share of a pixel whose centre lies `inside` pixels into a region with a straight
// edge (negative: outside). Exact for edges along the rows or columns.
inline double EdgeCoverage(double inside) noexcept { return Clamp01(inside + 0.5); }
// Length of the overlap of [a0, a1) and [b0, b1).
double Overlap(double a0, double a1, double b0, double b1) noexcept;

// A share of 0 ... 1 as a weight of 0 ... 256, rounded.
uint16_t WeightOf(double share) noexcept;
// A non-negative amount rounded to whole pixels, held to 0 ... limit.
LONG WholePixels(double amount, LONG limit) noexcept;

// weights[x] = WeightOf(shape(v0 + step x)) with shape Clamp01, or Smoothstep when
// smooth. Pixels where the shape is flat are filled without being evaluated.
void FillRamp(std::span<uint16_t> weights, double v0, double step, bool smooth) noexcept;

// Which way a movement along one axis goes, as TransitionVariant Left, Right, Up, Down say.
struct Travel {
    bool m_bAlongX = true;   // along the rows (Left, Right) or the columns (Up, Down)
    bool m_bFromFar = false; // the second picture comes from the right or bottom side
};
Travel TravelOf(TransitionVariant variant) noexcept;
// Pixel `index` of a line of `length` pixels measured from the side the second picture
// comes from: its [lead, lead + 1).
inline double LeadOf(const Travel& travel, LONG index, LONG length) noexcept
{
    return travel.m_bFromFar ? double(length) - 1 - index : double(index);
}

// The angle of (dx, dy) (y down) turning clockwise from straight up, in radians,
// 0 ... 2 pi; (0, 0) gives 0. The same on every platform: arithmetic and square roots
// only, within 1e-9 of the true angle.
double ClockAngle(double dx, double dy) noexcept;

inline constexpr double kPi = 3.14159265358979323846;

// A well-mixed 32-bit hash of two coordinates and a seed: the noise of the dissolve and
// the winds, the same for a pixel whatever the picture's size.
uint32_t Noise(uint32_t x, uint32_t y, uint32_t seed) noexcept;
// The same as a number in [0, 1).
inline double NoiseUnit(uint32_t x, uint32_t y, uint32_t seed) noexcept
{
    return (Noise(x, y, seed) >> 8) * (1.0 / 16777216.0);
}

} // namespace TransitionGeometry
