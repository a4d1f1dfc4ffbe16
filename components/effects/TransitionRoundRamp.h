// The weights of one row of a round soft edge around the picture's middle, as the circle
// transitions draw it.
#pragma once

#include <cstdint>
#include <span>

// Pixel x takes WeightOf(Smoothstep(offset + slope r)), r the distance of its centre (x +
// 0.5 - middleX, dy) from the middle. Weights are made symmetric about the row's middle
// (from its left half); only pixels where the shape climbs are measured with a square
// root, the others take its flat values.
void FillRoundRampReference(std::span<uint16_t> weights, double dy, double middleX, double offset,
                            double slope) noexcept;

// The same weights as FillRoundRampReference, two pixels a step in SSE2 doubles: the same
// operations in the same order, so the same roundings.
void FillRoundRamp(std::span<uint16_t> weights, double dy, double middleX, double offset, double slope) noexcept;
