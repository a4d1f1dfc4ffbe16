// The real-valued YUV formulas of BT.601 and BT.709 in limited and full range, for tests
// of what the fixed-point matrices (pixels/YuvMatrix.h) give.
#pragma once

#include "pixels/YuvMatrix.h"

#include <algorithm>

// A decoded or encoded value may differ from the exact one by half a level plus what the
// fixed-point coefficients lose (YuvMatrix.h).
inline constexpr double kTolerance = 0.5 + 0.04;

inline double ClampLevel(double v) { return std::clamp(v, 0.0, 255.0); }

// The coded levels of one level of RGB, and black's luma.
struct CodedRange {
    double m_dLuma, m_dChroma, m_dBlack;
};

inline CodedRange RangeOf(const YuvMatrix& m)
{
    return m.m_bFullRange ? CodedRange{1.0, 1.0, 0.0} : CodedRange{219.0 / 255, 224.0 / 255, 16.0};
}

struct ExactRgb {
    double m_dB, m_dG, m_dR;
};

inline ExactRgb ExactDecode(const YuvMatrix& m, double y, double u, double v)
{
    const double kg = 1 - m.m_dKr - m.m_dKb;
    const CodedRange range = RangeOf(m);
    const double luma = (y - range.m_dBlack) / range.m_dLuma, cb = (u - 128) / range.m_dChroma,
                 cr = (v - 128) / range.m_dChroma;
    return {ClampLevel(luma + 2 * (1 - m.m_dKb) * cb),
            ClampLevel(luma - 2 * (1 - m.m_dKb) * m.m_dKb / kg * cb - 2 * (1 - m.m_dKr) * m.m_dKr / kg * cr),
            ClampLevel(luma + 2 * (1 - m.m_dKr) * cr)};
}

struct ExactYuv {
    double m_dY, m_dU, m_dV;
};

inline ExactYuv ExactEncode(const YuvMatrix& m, double b, double g, double r)
{
    const double kg = 1 - m.m_dKr - m.m_dKb;
    const CodedRange range = RangeOf(m);
    const double luma = m.m_dKr * r + kg * g + m.m_dKb * b;
    // Held to 0 .. 255 as the coded bytes are (full-range chroma reaches 255.5).
    return {range.m_dBlack + luma * range.m_dLuma, ClampLevel(128 + (b - luma) / (2 * (1 - m.m_dKb)) * range.m_dChroma),
            ClampLevel(128 + (r - luma) / (2 * (1 - m.m_dKr)) * range.m_dChroma)};
}
