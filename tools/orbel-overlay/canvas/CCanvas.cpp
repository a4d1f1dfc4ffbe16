/*
 * Draws shapes, text and ready-made pictures into one buffer of packed RGB bytes. Each drawing
 * method ends in Blend, directly or through FillRect or Line, and Blend drops pixels outside the
 * picture and mixes the rest by coverage. The constructor paints the background, and later calls
 * paint over earlier ones, so the order of calls is the layering.
 */
#include "CCanvas.h"

#include "CanvasFont.h"
#include "config/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using VideoOverlay::SaturateToInt32;

// Sizes below 1 become 1, so the buffer is never empty. Its length comes from the two size
// members, which must stay declared before it.
CCanvas::CCanvas(int nWidth, int nHeight, Rgb background)
    : m_nWidth(std::max(nWidth, 1)), m_nHeight(std::max(nHeight, 1)),
      m_oPixels(static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight) * 3)
{
    FillRect(0, 0, m_nWidth, m_nHeight, background);
}

void CCanvas::Blend(int x, int y, Rgb colour, double dCoverage)
{
    // Written as a negated comparison so that a NaN coverage is dropped too; Line also counts on
    // this for pixels beyond its edge, whose coverage is negative.
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight || !(dCoverage > 0.0))
        return;
    const double a = std::min(dCoverage, 1.0);
    uint8_t* p = &m_oPixels[(static_cast<size_t>(y) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(x)) * 3];
    const uint8_t c[3] = {colour.r, colour.g, colour.b};
    // A value of 200 mixed towards 100 at 0.25 gives 175; the result lies between the two, so it
    // fits a byte.
    for (int i = 0; i < 3; ++i)
        p[i] = static_cast<uint8_t>(std::lround(p[i] + (c[i] - p[i]) * a));
}

void CCanvas::FillRect(int x, int y, int w, int h, Rgb colour)
{
    // The far edges in 64 bits: any rectangle clips, none wraps.
    const int64_t right = std::min<int64_t>(int64_t{x} + w, m_nWidth);
    const int64_t bottom = std::min<int64_t>(int64_t{y} + h, m_nHeight);
    for (int64_t row = std::max(y, 0); row < bottom; ++row)
        for (int64_t col = std::max(x, 0); col < right; ++col)
            Blend(static_cast<int>(col), static_cast<int>(row), colour, 1.0);
}

void CCanvas::StrokeRect(int x, int y, int w, int h, Rgb colour)
{
    // The last row or column, held to the int range.
    const auto Far = [](int from, int size) {
        return static_cast<int>(std::clamp<int64_t>(int64_t{from} + size - 1, INT32_MIN, INT32_MAX));
    };
    FillRect(x, y, w, 1, colour);
    FillRect(x, Far(y, h), w, 1, colour);
    FillRect(x, y, 1, h, colour);
    FillRect(Far(x, w), y, 1, h, colour);
}

void CCanvas::Line(double x0, double y0, double x1, double y1, double dWidth, Rgb colour)
{
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return;
    const double half = dWidth * 0.5;
    const double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
    // Far outside the picture the bounds saturate, and the loops below find no pixel.
    const int left = std::max(0, SaturateToInt32(std::floor(std::min(x0, x1) - half - 1)));
    const int right = std::min(m_nWidth - 1, SaturateToInt32(std::ceil(std::max(x0, x1) + half + 1)));
    const int top = std::max(0, SaturateToInt32(std::floor(std::min(y0, y1) - half - 1)));
    const int bottom = std::min(m_nHeight - 1, SaturateToInt32(std::ceil(std::max(y0, y1) + half + 1)));
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const double px = x + 0.5 - x0, py = y + 0.5 - y0;
            // The nearest point of the segment as a fraction of its length. Clamping rounds the
            // ends, and a zero length measures from the point itself, which is what Disc relies
            // on.
            const double u = length2 > 0.0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
            const double distance = std::hypot(px - u * dx, py - u * dy);
            // With width 2, half is 1: distance 0.5 gives full coverage, 1.0 gives half and 1.5
            // none.
            Blend(x, y, colour, half + 0.5 - distance);
        }
    }
}

void CCanvas::Disc(double cx, double cy, double dRadius, Rgb colour)
{
    Line(cx, cy, cx, cy, dRadius * 2.0, colour);
}

int CCanvas::TextWidth(std::string_view text, int nScale) noexcept
{
    // Counts the gap after the last character too: "25" at scale 2 is 2 * 6 * 2 = 24.
    return static_cast<int>(text.size()) * (kGlyphWidth + 1) * nScale;
}

void CCanvas::Text(int x, int y, std::string_view text, Rgb colour, int nScale)
{
    for (const char c : text) {
        if (const uint8_t* rows = GlyphRows(c))
            for (int row = 0; row < kGlyphHeight; ++row)
                for (int col = 0; col < kGlyphWidth; ++col)
                    if (rows[row] & (0x10 >> col))
                        FillRect(x + col * nScale, y + row * nScale, nScale, nScale, colour);
        // A character without a glyph still advances, leaving a blank cell.
        x += (kGlyphWidth + 1) * nScale;
    }
}

void CCanvas::Blit(int x, int y, const uint8_t* pBgra, int w, int h)
{
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            const uint8_t* p = pBgra + (static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(col)) * 4;
            // Swaps blue and red into RGB order; the fourth byte is ignored and the pixel is
            // replaced outright.
            Blend(x + col, y + row, Rgb{p[2], p[1], p[0]}, 1.0);
        }
}
