// A BGRA row in grey: each pixel's blue, green and red replaced by their mean.
#pragma once

#include <orbel/Platform.h>

#include <span>

// grey = (B + G + R + 1) / 3 (the mean, rounded) in all three colours, alpha kept;
// min(source.size(), out.size()) / 4 whole pixels. out may be source's bytes exactly,
// otherwise it overlaps them nowhere.
void MeanGreyRow(std::span<const BYTE> source, std::span<BYTE> out) noexcept;
