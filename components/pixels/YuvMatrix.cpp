#include "YuvMatrix.h"

#include <orbel/Media.h>

namespace {

// Levels of the coded range per level of RGB, and black's luma.
struct Range {
    double m_dLuma, m_dChroma;
    std::int32_t m_nBlack;
};

constexpr Range kLimited{219.0 / 255.0, 224.0 / 255.0, 16};
constexpr Range kFull{1.0, 1.0, 0};

constexpr std::int32_t Round(double x) noexcept
{
    return x >= 0 ? static_cast<std::int32_t>(x + 0.5) : -static_cast<std::int32_t>(-x + 0.5);
}

constexpr std::int16_t Short(std::int32_t x) noexcept { return static_cast<std::int16_t>(x); }

// Rounds the three weights of one encoded component and moves the rounding error onto
// the largest so that their sum is exactly round(sum * scale): grey then encodes exactly.
struct Triple {
    std::int32_t m_nB, m_nG, m_nR;
};

constexpr Triple RoundedTriple(double b, double g, double r, double scale) noexcept
{
    Triple t{Round(b * scale), Round(g * scale), Round(r * scale)};
    const std::int32_t sum = Round((b + g + r) * scale);
    std::int32_t* largest = &t.m_nB;
    const double magnitudes[3] = {b < 0 ? -b : b, g < 0 ? -g : g, r < 0 ? -r : r};
    if (magnitudes[1] >= magnitudes[0] && magnitudes[1] >= magnitudes[2])
        largest = &t.m_nG;
    else if (magnitudes[2] >= magnitudes[0] && magnitudes[2] >= magnitudes[1])
        largest = &t.m_nR;
    *largest += sum - (t.m_nB + t.m_nG + t.m_nR);
    return t;
}

constexpr YuvMatrix MakeMatrix(const char* name, double kr, double kb, const Range& range) noexcept
{
    const double kg = 1.0 - kr - kb;
    const double lumaScale = range.m_dLuma, chromaScale = range.m_dChroma;
    // Encoding: luma at 2^15 per unit; chroma at 2^18 per unit of an eight-fold sum.
    const Triple y = RoundedTriple(kb, kg, kr, lumaScale * 32768.0);
    const Triple u = RoundedTriple(0.5, -kg / (2 * (1 - kb)), -kr / (2 * (1 - kb)), chromaScale * 32768.0);
    const Triple v = RoundedTriple(-kb / (2 * (1 - kr)), -kg / (2 * (1 - kr)), 0.5, chromaScale * 32768.0);
    // Decoding: 2^16 per unit, from four-fold luma and eight-fold chroma.
    const std::int32_t luma = Round(16384.0 / lumaScale);
    const std::int32_t rv = Round(2 * (1 - kr) / chromaScale * 8192.0);
    const std::int32_t gu = -Round(2 * (1 - kb) * kb / kg / chromaScale * 8192.0);
    const std::int32_t gv = -Round(2 * (1 - kr) * kr / kg / chromaScale * 8192.0);
    const std::int32_t bu = Round(2 * (1 - kb) / chromaScale * 8192.0);
    // Y4 counts from 4 x black and chroma from 8 x 128; 2^15 rounds the final shift.
    const std::int32_t lumaBias = -4 * range.m_nBlack * luma + (1 << 15);
    return YuvMatrix{name,
                     Short(y.m_nB), Short(y.m_nG), Short(y.m_nR),
                     Short(u.m_nB), Short(u.m_nG), Short(u.m_nR),
                     Short(v.m_nB), Short(v.m_nG), Short(v.m_nR),
                     Short(luma), Short(rv), Short(gu), Short(gv), Short(bu),
                     lumaBias - 1024 * rv, lumaBias - 1024 * (gu + gv), lumaBias - 1024 * bu,
                     (range.m_nBlack << 15) + (1 << 14),
                     kr, kb, range.m_nBlack == 0};
}

} // namespace

constinit const YuvMatrix kBt601 = MakeMatrix("BT.601", 0.299, 0.114, kLimited);
constinit const YuvMatrix kBt709 = MakeMatrix("BT.709", 0.2126, 0.0722, kLimited);
constinit const YuvMatrix kBt601Full = MakeMatrix("BT.601 full range", 0.299, 0.114, kFull);
constinit const YuvMatrix kBt709Full = MakeMatrix("BT.709 full range", 0.2126, 0.0722, kFull);

const YuvMatrix& YuvMatrixFor(LONG height) noexcept { return height >= 720 ? kBt709 : kBt601; }

const YuvMatrix& YuvMatrixFor(LONG colorMatrix, LONG colorRange, LONG height) noexcept
{
    const bool bt709 = colorMatrix == COLOR_MATRIX_BT709 || (colorMatrix != COLOR_MATRIX_BT601 && height >= 720);
    if (colorRange == COLOR_RANGE_FULL)
        return bt709 ? kBt709Full : kBt601Full;
    return bt709 ? kBt709 : kBt601;
}
