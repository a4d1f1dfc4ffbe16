// One chart of a plot: a box on the picture, the ranges of values it shows along its two
// axes, and the drawing of its axes, windows, curve and keyframes.
#pragma once

#include "IPlotSurface.h"
#include "PlotContent.h"

#include <string>

struct PlotAxisRange {
    double m_dMin;
    double m_dMax; // above m_dMin
};

class CPlotPanel {
public:
    // bYDown: values grow downwards (picture coordinates) and the x axis runs along the
    // top; otherwise y grows upwards and the x axis runs along the bottom. sName ("path",
    // "scale") ends the role of every element the panel draws ("axis x path").
    CPlotPanel(const PlotBox& box, PlotAxisRange x, PlotAxisRange y, bool bYDown, std::string sName,
               std::string sTitle);

    PlotPoint Map(PlotPoint value) const noexcept;
    // "role name": the role of an element of this panel.
    std::string Role(std::string_view sRole) const;
    const PlotBox& Box() const noexcept { return m_oBox; }

    // The outline, the grid, both axes with their ticks and labels, and the title; sXName
    // and sYName ("x", "time (s)") label the axes.
    void DrawAxes(IPlotSurface& surface, const std::string& sXName, const std::string& sYName) const;
    // The time windows as bands across the chart (its x axis is time).
    void DrawWindows(IPlotSurface& surface, std::span<const PlotWindow> windows) const;
    void DrawCurve(IPlotSurface& surface, const PlotCurve& curve) const;

private:
    double XAxisRow() const noexcept;
    // The grid lines, ticks and labels of one axis, and its name.
    void DrawXAxis(IPlotSurface& surface, const std::string& sName) const;
    void DrawYAxis(IPlotSurface& surface, const std::string& sName) const;

    PlotBox m_oBox;
    PlotMap m_oX;
    PlotMap m_oY;
    bool m_bYDown;
    std::string m_sName;
    std::string m_sTitle;
};

// The colour of a window's band.
Rgb WindowColour(const PlotWindow& window) noexcept;
