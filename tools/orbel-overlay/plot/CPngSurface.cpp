/*
 * Paints each element at once on a canvas in memory, which Write then saves. Boxes, markers and
 * text pass through Pixel to whole coordinates, while lines keep their fractions. What is painted
 * later covers what is there.
 */
#include "CPngSurface.h"

#include "CImageWriter.h"
#include "config/Numbers.h"

#include <cmath>

using VideoOverlay::SaturateToInt32;

namespace {

// The whole pixel a coordinate rounds to, held to the int range (NaN gives 0).
int Pixel(double value)
{
    // Halves round up on both sides of zero: 2.5 gives 3 and -0.5 gives 0.
    return SaturateToInt32(std::floor(value + 0.5));
}

} // namespace

CPngSurface::CPngSurface(int nWidth, int nHeight, Rgb background) : m_oCanvas(nWidth, nHeight, background) {}

void CPngSurface::FillBox(const PlotBox& box, Rgb colour, std::string_view)
{
    // The edges are rounded, not the width, so boxes that share an edge meet without gap or
    // overlap. A box at 10.4 with width 5.3 runs from 10 to 16.
    const int left = Pixel(box.m_dX), top = Pixel(box.m_dY);
    m_oCanvas.FillRect(left, top, Pixel(box.m_dX + box.m_dW) - left, Pixel(box.m_dY + box.m_dH) - top, colour);
}

void CPngSurface::StrokeBox(const PlotBox& box, Rgb colour, std::string_view)
{
    const int left = Pixel(box.m_dX), top = Pixel(box.m_dY);
    m_oCanvas.StrokeRect(left, top, Pixel(box.m_dX + box.m_dW) - left, Pixel(box.m_dY + box.m_dH) - top, colour);
}

void CPngSurface::Line(PlotPoint from, PlotPoint to, double dWidth, Rgb colour, std::string_view)
{
    m_oCanvas.Line(from.m_dX, from.m_dY, to.m_dX, to.m_dY, dWidth, colour);
}

void CPngSurface::Polyline(std::span<const PlotPoint> points, double dWidth, Rgb colour, std::string_view sRole)
{
    // Fewer than two points draw nothing.
    for (size_t i = 1; i < points.size(); ++i)
        Line(points[i - 1], points[i], dWidth, colour, sRole);
}

void CPngSurface::Marker(PlotPoint centre, double dSize, Rgb colour, std::string_view sRole)
{
    // The side is always odd, so that one pixel is the middle: sizes 4 and 5 both give 5 pixels.
    const double half = std::floor(dSize / 2.0);
    const double x = std::floor(centre.m_dX), y = std::floor(centre.m_dY);
    FillBox({x - half, y - half, 2.0 * half + 1.0, 2.0 * half + 1.0}, colour, sRole);
}

void CPngSurface::Text(double dX, double dTop, std::string_view text, Rgb colour, TextAnchor anchor,
                       std::string_view)
{
    const int width = CCanvas::TextWidth(text) - 1; // no gap after the last glyph
    const double left = anchor == TextAnchor::Start ? dX : anchor == TextAnchor::End ? dX - width : dX - width / 2.0;
    m_oCanvas.Text(Pixel(left), Pixel(dTop), text, colour);
}

void CPngSurface::Write(const std::string& sPath) const
{
    WritePng(sPath, m_oCanvas.Pixels(), m_oCanvas.Width(), m_oCanvas.Height());
}
