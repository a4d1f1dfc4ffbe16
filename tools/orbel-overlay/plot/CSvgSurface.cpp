/*
 * Builds the picture as text in m_sBody. The constructor writes the opening svg tag and the
 * background, each drawing call appends one finished element, and Document adds the closing tag.
 * SVG paints elements in document order, so the order of calls decides what covers what, as on the
 * PNG's canvas.
 */
#include "CSvgSurface.h"

#include "CanvasFont.h"
#include "XmlText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A coordinate with two decimals; what is not finite is written as 0, which SVG reads.
std::string N(double value)
{
    if (!std::isfinite(value))
        return "0";
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// A width or height: SVG takes none below 0.
std::string Size(double value)
{
    // An outline of a box with width 0 asks for -1 and gets 0.00. NaN passes through the maximum
    // and is turned into 0 by N.
    return N(std::max(value, 0.0));
}

std::string Hex(Rgb c)
{
    // Room for the hash sign, six digits and the terminator.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

std::string_view AnchorName(TextAnchor anchor)
{
    return anchor == TextAnchor::Start ? "start" : anchor == TextAnchor::End ? "end" : "middle";
}

} // namespace

CSvgSurface::CSvgSurface(int nWidth, int nHeight, Rgb background)
{
    const std::string w = std::to_string(nWidth), h = std::to_string(nHeight);
    // The viewBox equals the size, so one unit is one picture pixel, and the drawing still scales
    // as a whole. The font set here is inherited by every text element.
    m_sBody = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w +
              " " + h + "\" font-family=\"monospace\" font-size=\"10\">\n";
    // The first element, so it lies under all others.
    Open("rect", "background");
    m_sBody += " width=\"100%\" height=\"100%\" fill=\"" + Hex(background) + "\"/>\n";
}

// Leaves the tag open after its class: the caller must add the other attributes and close it
// before the next call.
void CSvgSurface::Open(std::string_view sElement, std::string_view sRole)
{
    m_sBody += "<";
    m_sBody += sElement;
    m_sBody += " class=\"" + XmlEscaped(sRole) + "\"";
}

void CSvgSurface::FillBox(const PlotBox& box, Rgb colour, std::string_view sRole)
{
    Open("rect", sRole);
    m_sBody += " x=\"" + N(box.m_dX) + "\" y=\"" + N(box.m_dY) + "\" width=\"" + Size(box.m_dW) + "\" height=\"" +
               Size(box.m_dH) + "\" fill=\"" + Hex(colour) + "\"/>\n";
}

void CSvgSurface::StrokeBox(const PlotBox& box, Rgb colour, std::string_view sRole)
{
    // The stroke's centre half a pixel inside, as the PNG's outline.
    Open("rect", sRole);
    // SVG centres a stroke on its line. A box at 60 with width 440 becomes 60.5 with width 439, so
    // the one-unit stroke covers 60 to 61 and 499 to 500, inside the box.
    m_sBody += " x=\"" + N(box.m_dX + 0.5) + "\" y=\"" + N(box.m_dY + 0.5) + "\" width=\"" + Size(box.m_dW - 1.0) +
               "\" height=\"" + Size(box.m_dH - 1.0) + "\" fill=\"none\" stroke=\"" + Hex(colour) + "\"/>\n";
}

void CSvgSurface::Line(PlotPoint from, PlotPoint to, double dWidth, Rgb colour, std::string_view sRole)
{
    Open("line", sRole);
    // The round cap makes a line of no length show as a dot, which the path's time ticks depend
    // on.
    m_sBody += " x1=\"" + N(from.m_dX) + "\" y1=\"" + N(from.m_dY) + "\" x2=\"" + N(to.m_dX) + "\" y2=\"" +
               N(to.m_dY) + "\" stroke=\"" + Hex(colour) + "\" stroke-width=\"" + N(dWidth) +
               "\" stroke-linecap=\"round\"/>\n";
}

void CSvgSurface::Polyline(std::span<const PlotPoint> points, double dWidth, Rgb colour, std::string_view sRole)
{
    Open("polyline", sRole);
    // Without fill="none" SVG would fill the area the curve encloses.
    m_sBody += " fill=\"none\" stroke=\"" + Hex(colour) + "\" stroke-width=\"" + N(dWidth) +
               "\" stroke-linejoin=\"round\" points=\"";
    for (const PlotPoint& point : points)
        m_sBody += N(point.m_dX) + "," + N(point.m_dY) + " ";
    m_sBody += "\"/>\n";
}

void CSvgSurface::Marker(PlotPoint centre, double dSize, Rgb colour, std::string_view sRole)
{
    // Keeps its fractions, where the PNG snaps to pixels: size 5 at 100.3 starts at 97.80.
    FillBox({centre.m_dX - dSize / 2.0, centre.m_dY - dSize / 2.0, dSize, dSize}, colour, sRole);
}

void CSvgSurface::Text(double dX, double dTop, std::string_view text, Rgb colour, TextAnchor anchor,
                       std::string_view sRole)
{
    Open("text", sRole);
    // SVG places text by its baseline, so the glyph height is added to the top. The viewer applies
    // the anchor, so no text width is needed here.
    m_sBody += " x=\"" + N(dX) + "\" y=\"" + N(dTop + kGlyphHeight) + "\" fill=\"" + Hex(colour) +
               "\" text-anchor=\"" + std::string(AnchorName(anchor)) + "\">" + XmlEscaped(text) + "</text>\n";
}

std::string CSvgSurface::Document() const
{
    // The body itself stays unclosed, so drawing can go on after this call.
    return m_sBody + "</svg>\n";
}
