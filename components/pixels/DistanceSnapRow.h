// The distance fade's row: pixels far enough apart take the second picture whole, the
// others are mixed. BGRA pixels.
#pragma once

#include <orbel/Platform.h>

#include <cstdint>
#include <span>

// Per pixel: s = the sum of the squared differences of blue, green and red (0 ... 195075);
// where s > limit the pixel is b's, otherwise every channel (alpha too) is
// (a (256 - weight) + b weight + 128) >> 8, weight held to 0 ... 256. A limit of 195075
// or more keeps every pixel mixed. min(a.size(), b.size(), out.size()) / 4 whole pixels;
// out may be a's or b's bytes exactly, otherwise it overlaps neither.
void DistanceSnapRow(std::span<const BYTE> a, std::span<const BYTE> b, int32_t weight, int64_t limit,
                     std::span<BYTE> out) noexcept;
