// Pixel copies between the host's RGBA8888 pictures (bytes R, G, B, A) and the media
// frames' BGRA ones: the same copy both ways, red and blue exchanged.
#pragma once

#include <cstddef>
#include <cstdint>

// Copies nPixels pixels from pSource to pTarget, exchanging the first and third byte of
// each. The two ranges either do not overlap or are the same range.
void CopySwappingRedBlue(const uint8_t* pSource, uint8_t* pTarget, size_t nPixels) noexcept;
