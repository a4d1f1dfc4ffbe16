// The colour matrices of YUV pictures as the fixed-point coefficients every kernel shares,
// so that the plain and the optimised kernels give the same bytes.
//
// Two matrices, BT.601 and BT.709, each in two ranges: limited, Y from 16 (black) to 235
// (white) and U and V from 16 to 240 around 128; and full, all three from 0 to 255 (U and V
// around 128). Which one a picture has is its frame's colour (YuvMatrixFor); without one,
// a picture below 720 lines is BT.601, one of 720 lines or more BT.709, limited range.
//
// Encoding (RGB to YUV), B, G, R in 0..255:
//   Y = (m_nYb*B + m_nYg*G + m_nYr*R + m_nLumaBias) >> 15
// Chroma is encoded from sums over its footprint whose weights add up to 8 (B8 = 8 times
// the weighted mean of blue, and so on):
//   U = (m_nUb*B8 + m_nUg*G8 + m_nUr*R8 + kChromaBias) >> 18, V likewise.
// Decoding (YUV to RGB) from Y4 = 4 Y and U8, V8 = chroma in eighths of a level:
//   R = (m_nY*Y4 + m_nRv*V8 + m_nR0) >> 16
//   G = (m_nY*Y4 + m_nGu*U8 + m_nGv*V8 + m_nG0) >> 16      (m_nGu, m_nGv negative)
//   B = (m_nY*Y4 + m_nBu*U8 + m_nB0) >> 16
// then held to 0..255. Shifts are arithmetic (floor). Every coefficient fits 16 signed bits
// and every sum 32, which is what the SIMD kernels multiply with.
//
// Accuracy: against the exact real-valued formulas a result before its final floor is
// within 0.04 of the exact value plus one half, so it is the correctly rounded value
// except where the exact value lies within 0.04 of a half-level. Grey (R = G = B)
// encodes to U = V = 128 exactly, and U = V = 128 decodes to R = G = B.
#pragma once

#include <orbel/Platform.h>

#include <cstdint>

struct YuvMatrix {
    const char* m_sName;
    std::int16_t m_nYb, m_nYg, m_nYr;
    std::int16_t m_nUb, m_nUg, m_nUr;
    std::int16_t m_nVb, m_nVg, m_nVr;
    std::int16_t m_nY, m_nRv, m_nGu, m_nGv, m_nBu;
    std::int32_t m_nR0, m_nG0, m_nB0;
    // Black's luma in 2^15 per level, with the half level that rounds the final shift.
    std::int32_t m_nLumaBias;
    // The real-valued weights the integers above were rounded from, for tests: the luma
    // weights of red and blue, and whether the range is full.
    double m_dKr, m_dKb;
    bool m_bFullRange;
};

inline constexpr std::int32_t kChromaBias = (128 << 18) + (1 << 17);

extern const YuvMatrix kBt601;
extern const YuvMatrix kBt709;
extern const YuvMatrix kBt601Full;
extern const YuvMatrix kBt709Full;

// The matrix of a YUV picture with this many lines and no colour of its own.
const YuvMatrix& YuvMatrixFor(LONG height) noexcept;
// The matrix of a YUV picture of that colour (COLOR_MATRIX_..., COLOR_RANGE_... of
// orbel/Media.h) and this many lines: what the colour leaves unknown, or gives as a value
// this library does not know, follows the picture's height as above.
const YuvMatrix& YuvMatrixFor(LONG colorMatrix, LONG colorRange, LONG height) noexcept;
