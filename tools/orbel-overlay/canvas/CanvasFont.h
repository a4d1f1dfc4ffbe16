// A 5 x 7 pixel font for the labels of the tool's pictures: digits, letters (drawn as
// capitals) and a few signs.
#pragma once

#include <cstdint>

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;

// The glyph's rows, top to bottom, bit 4 the leftmost column; null for a character the
// font does not have.
const uint8_t* GlyphRows(char c) noexcept;
