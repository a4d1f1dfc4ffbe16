/*
 * Scores how alike two pictures are and draws the synthetic pictures to compare. RgbPsnr reduces a
 * pair to one dB figure, while SourcesOf decides pixel by pixel which of two pictures a mixed one
 * took and turns the counts into shares. The two drawn pictures depend on pixel position and size
 * alone, so repeated calls give the same bytes. Pixels are four bytes: blue, green, red, alpha.
 */
#include "PictureMeasures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

double RgbPsnr(const Picture& a, const Picture& b)
{
    EXPECT_EQ(a.m_oPixels.size(), b.m_oPixels.size());
    double squares = 0;
    std::size_t count = 0;
    // EXPECT_EQ records a size mismatch without returning, so the shorter size has to bound the
    // loop.
    for (std::size_t i = 0; i < std::min(a.m_oPixels.size(), b.m_oPixels.size()); ++i) {
        if (i % 4 == 3)
            continue;
        const double d = double(a.m_oPixels[i]) - b.m_oPixels[i];
        squares += d * d;
        ++count;
    }
    // Equal pictures, and empty ones, would otherwise divide by zero below.
    if (squares == 0)
        return std::numeric_limits<double>::infinity();
    // A difference of 1 in every colour byte makes squares equal to count, which gives 10
    // log10(65025), about 48.13 dB.
    return 10 * std::log10(255.0 * 255.0 * double(count) / squares);
}

namespace {

int Difference(const BYTE* a, const BYTE* b)
{
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

} // namespace

PixelSources SourcesOf(const Picture& mixed, const Picture& first, const Picture& second, int tiles)
{
    PixelSources sources;
    sources.m_oTileSeconds.assign(std::size_t(tiles) * tiles, 0);
    std::vector<double> tilePixels(sources.m_oTileSeconds.size(), 0);
    std::vector<bool> fromSecond(std::size_t(mixed.m_nWidth) * mixed.m_nHeight);
    std::size_t seconds = 0, alike = 0;
    for (LONG y = 0; y < mixed.m_nHeight; ++y)
        for (LONG x = 0; x < mixed.m_nWidth; ++x) {
            // The strict comparison gives ties to the first picture, including pixels where both
            // sources have the same colour.
            const bool isSecond = Difference(mixed.At(x, y), second.At(x, y)) < Difference(mixed.At(x, y), first.At(x, y));
            fromSecond[std::size_t(y) * mixed.m_nWidth + x] = isSecond;
            // Multiplying before the integer division spreads the remainder over the tiles: with 4
            // tiles on 240 rows, y = 59 gives row 0 and y = 60 gives row 1.
            const std::size_t tile = std::size_t(y * tiles / mixed.m_nHeight) * tiles + x * tiles / mixed.m_nWidth;
            tilePixels[tile] += 1;
            sources.m_oTileSeconds[tile] += isSecond;
            seconds += isSecond;
            if (x > 0)
                alike += isSecond == fromSecond[std::size_t(y) * mixed.m_nWidth + x - 1];
        }
    // A picture smaller than the grid leaves some tiles without pixels; the divisor of at least 1
    // keeps their share at 0 instead of NaN.
    for (std::size_t t = 0; t < tilePixels.size(); ++t)
        sources.m_oTileSeconds[t] /= std::max(1.0, tilePixels[t]);
    sources.m_dSecond = double(seconds) / std::max<std::size_t>(1, fromSecond.size());
    // A row has one neighbour pair fewer than pixels, so 320 x 240 has 319 * 240 = 76,560 pairs.
    sources.m_dNeighboursAlike =
        double(alike) / std::max<double>(1, double(mixed.m_nWidth - 1) * mixed.m_nHeight);
    return sources;
}

namespace {

// Clamping comes before the cast so that 300 becomes 255 instead of wrapping to 44.
BYTE Level(double v) { return static_cast<BYTE>(std::lround(std::clamp(v, 0.0, 255.0))); }

void Put(Picture& picture, LONG x, LONG y, double red, double green, double blue)
{
    BYTE* p = picture.At(x, y);
    p[0] = Level(blue);
    p[1] = Level(green);
    p[2] = Level(red);
    p[3] = 255;
}

Picture Blank(LONG width, LONG height) { return {width, height, std::vector<BYTE>(4 * std::size_t(width) * height)}; }

} // namespace

Picture OracleFirstPicture(LONG width, LONG height)
{
    Picture picture = Blank(width, height);
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x) {
            const double u = double(x) / width, v = double(y) / height;
            // Both the distance and the radius are in pixels, so the disc stays round when width
            // and height differ.
            const double disc = std::hypot(x - 0.3 * width, y - 0.35 * height) < 0.18 * width ? 1 : 0;
            Put(picture, x, y, 128 + 100 * std::sin(x / 23.0 + y / 41.0), 30 + 190 * v + 30 * disc,
                210 - 160 * u - 120 * disc);
        }
    return picture;
}

Picture OracleSecondPicture(LONG width, LONG height)
{
    Picture picture = Blank(width, height);
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x) {
            const double u = double(x) / width, v = double(y) / height;
            const bool box = u > 0.6 && u < 0.85 && v > 0.55 && v < 0.8;
            Put(picture, x, y, box ? 20 : 230 - 170 * v, 128 + 100 * std::cos((x + y) / 17.0),
                box ? 240 : 50 + 170 * u * v);
        }
    return picture;
}
