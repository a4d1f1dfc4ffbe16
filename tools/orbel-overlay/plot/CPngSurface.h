// The plot drawn on a canvas, for a PNG file. Boxes and markers snap to whole pixels,
// so that they are drawn crisp in exactly their colour; lines are antialiased.
#pragma once

#include "IPlotSurface.h"

#include <string>

class CPngSurface : public IPlotSurface {
public:
    CPngSurface(int nWidth, int nHeight, Rgb background);

    void FillBox(const PlotBox& box, Rgb colour, std::string_view sRole) override;
    void StrokeBox(const PlotBox& box, Rgb colour, std::string_view sRole) override;
    void Line(PlotPoint from, PlotPoint to, double dWidth, Rgb colour, std::string_view sRole) override;
    void Polyline(std::span<const PlotPoint> points, double dWidth, Rgb colour, std::string_view sRole) override;
    void Marker(PlotPoint centre, double dSize, Rgb colour, std::string_view sRole) override;
    void Text(double dX, double dTop, std::string_view text, Rgb colour, TextAnchor anchor,
              std::string_view sRole) override;

    // Writes the picture through a temporary name (CImageWriter's WritePng).
    void Write(const std::string& sPath) const;

private:
    CCanvas m_oCanvas;
};
