// A picture of a document's animation, as a PNG or an SVG file: the centre's path over
// the destination frame, with pixel axes, the times along it and its keyframes; the
// scale factor and the angle over time with their keyframes; the spiral's and the
// transitions' windows shaded; and a legend.
#pragma once

#include "CPlotPanel.h"
#include "IPlotSurface.h"
#include "PlotContent.h"

#include <string>

struct PlotSettings {
    int m_nWindowWidth = 640; // the destination frame the centre moves over
    int m_nWindowHeight = 360;
    std::string m_sTimeUnit = "s"; // the document's time unit, as the axes name it
};

class CPlot {
public:
    CPlot(PlotContent content, const PlotSettings& settings, std::string sTitle);

    // Writes the picture through a temporary name: SVG for a name ending in .svg, PNG
    // otherwise.
    void Write(const std::string& sPath) const;
    std::string Svg() const;
    void Draw(IPlotSurface& surface) const;

private:
    void DrawPath(IPlotSurface& surface) const;
    // The destination frame on the path's chart.
    PlotBox FrameBox(const CPlotPanel& panel) const;
    void DrawFrameEdge(IPlotSurface& surface, const CPlotPanel& panel, const PlotBox& frame) const;
    void DrawPathWindows(IPlotSurface& surface, const CPlotPanel& panel) const;
    void DrawTimePanel(IPlotSurface& surface, const PlotCurve& curve, double dTop, const std::string& sName,
                       const std::string& sTitle) const;
    CPlotPanel PathPanel() const;

    PlotContent m_oContent;
    PlotSettings m_oSettings;
    std::string m_sTitle;
};
