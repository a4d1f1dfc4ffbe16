// Masks that limit what the compositor writes back into pictures: a byte per pixel, non-zero
// where the pixel may change. Plain loops: they run only over the pixels an overlay covers.
#pragma once

#include <orbel/Platform.h>

#include <cstddef>

// mask[i] = 1 where pixel i of the BGRA row is not fully transparent, else 0.
void AlphaMaskRow(const BYTE* bgra, BYTE* mask, std::size_t width) noexcept;

// pairs[j] = 1 where any of pixels 2j and 2j + 1 (those below width) of either mask row is
// set: the chroma samples a 4:2:0 or 4:2:2 picture shares between them. (width + 1) / 2
// written.
void PairMaskRow(const BYTE* mask0, const BYTE* mask1, BYTE* pairs, std::size_t width) noexcept;

// Copies sample i (bytesPerSample bytes) of source to target where mask[i] is set.
void CopyMaskedRow(const BYTE* source, BYTE* target, const BYTE* mask, std::size_t count,
                   std::size_t bytesPerSample) noexcept;

// The pixels [first, end) of the BGRA row from its first to its last pixel that is not
// fully transparent; first == end when every pixel is. Reads only the transparent pixels
// at either end and the few that bound the span.
void VisibleSpan(const BYTE* bgra, std::size_t width, std::size_t& first, std::size_t& end) noexcept;
