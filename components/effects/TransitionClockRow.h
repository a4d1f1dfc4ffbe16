// The weights of one row of the radial transition: a soft hand a radian wide sweeping
// clockwise from straight up around the picture's middle.
#pragma once

#include <cstdint>
#include <span>

// weights[x] = WeightOf(Smoothstep(hand - ClockAngle(x + 0.5 - width / 2, dy))), width =
// weights.size(), dy the row centre's offset below the middle line. Every pixel measured.
void FillClockRowReference(std::span<uint16_t> weights, double dy, double hand) noexcept;

// The same weights as FillClockRowReference. Along each half of a row (left and right of
// the middle column) the angle only rises or only falls, so the pixels behind the hand
// (weight 256) and ahead of it (0) are found by bisection and only those under the hand
// are measured one by one.
void FillClockRow(std::span<uint16_t> weights, double dy, double hand) noexcept;
