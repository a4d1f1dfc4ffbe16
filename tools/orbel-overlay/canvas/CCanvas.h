// An RGB picture the tool draws its charts and contact sheets on: filled rectangles,
// antialiased lines and discs, and labels in the 5 x 7 font. Every operation clips to
// the picture.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct Rgb {
    uint8_t r, g, b;
};

class CCanvas {
public:
    CCanvas(int nWidth, int nHeight, Rgb background);

    int Width() const noexcept { return m_nWidth; }
    int Height() const noexcept { return m_nHeight; }
    // Rows of width x 3 bytes, top row first.
    const uint8_t* Pixels() const noexcept { return m_oPixels.data(); }

    void FillRect(int x, int y, int w, int h, Rgb colour);
    void StrokeRect(int x, int y, int w, int h, Rgb colour);
    // A line of the given width between two points (pixel centres at .5).
    void Line(double x0, double y0, double x1, double y1, double dWidth, Rgb colour);
    void Disc(double cx, double cy, double dRadius, Rgb colour);
    // Text with its top-left corner at (x, y), each font pixel nScale pixels wide.
    void Text(int x, int y, std::string_view text, Rgb colour, int nScale = 1);
    static int TextWidth(std::string_view text, int nScale = 1) noexcept;
    // Copies a BGRA picture of w x h (rows of w x 4 bytes) with its top-left at (x, y).
    void Blit(int x, int y, const uint8_t* pBgra, int w, int h);

private:
    // Mixes colour into pixel (x, y) by coverage 0 … 1.
    void Blend(int x, int y, Rgb colour, double dCoverage);

    int m_nWidth;
    int m_nHeight;
    std::vector<uint8_t> m_oPixels;
};
