// The plot as an SVG document, written by us as text: one element per call, in the order
// of the calls, each with its role as its class. Every text is XML-escaped.
#pragma once

#include "IPlotSurface.h"

#include <string>

class CSvgSurface : public IPlotSurface {
public:
    CSvgSurface(int nWidth, int nHeight, Rgb background);

    void FillBox(const PlotBox& box, Rgb colour, std::string_view sRole) override;
    void StrokeBox(const PlotBox& box, Rgb colour, std::string_view sRole) override;
    void Line(PlotPoint from, PlotPoint to, double dWidth, Rgb colour, std::string_view sRole) override;
    void Polyline(std::span<const PlotPoint> points, double dWidth, Rgb colour, std::string_view sRole) override;
    void Marker(PlotPoint centre, double dSize, Rgb colour, std::string_view sRole) override;
    void Text(double dX, double dTop, std::string_view text, Rgb colour, TextAnchor anchor,
              std::string_view sRole) override;

    // The whole document, closed.
    std::string Document() const;

private:
    void Open(std::string_view sElement, std::string_view sRole);

    std::string m_sBody;
};
