// What a plot is drawn on: the same calls make the PNG and the SVG picture, so that both
// hold the same elements. Each element carries a role ("axis", "frame", "keyframe"...)
// that the SVG writes as its class and the PNG ignores. Coordinates are pixels of the
// picture (PlotGeometry.h); anything may lie partly or wholly outside it.
#pragma once

#include "CCanvas.h"
#include "PlotGeometry.h"

#include <span>
#include <string_view>

enum class TextAnchor { Start, Middle, End };

class IPlotSurface {
public:
    virtual ~IPlotSurface() = default;

    virtual void FillBox(const PlotBox& box, Rgb colour, std::string_view sRole) = 0;
    // A one-pixel outline just inside the box.
    virtual void StrokeBox(const PlotBox& box, Rgb colour, std::string_view sRole) = 0;
    virtual void Line(PlotPoint from, PlotPoint to, double dWidth, Rgb colour, std::string_view sRole) = 0;
    virtual void Polyline(std::span<const PlotPoint> points, double dWidth, Rgb colour, std::string_view sRole) = 0;
    // A filled square of dSize pixels centred on the point.
    virtual void Marker(PlotPoint centre, double dSize, Rgb colour, std::string_view sRole) = 0;
    // A line of text whose capitals stand kGlyphHeight pixels high from dTop down; the
    // anchor says which end (or the middle) of the text stands at dX.
    virtual void Text(double dX, double dTop, std::string_view text, Rgb colour, TextAnchor anchor,
                      std::string_view sRole) = 0;
};
