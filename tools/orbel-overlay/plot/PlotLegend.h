// The key to a plot's marks: the curves, the keyframes, the times along the path, each
// window shaded with its times, and the notes.
#pragma once

#include "IPlotSurface.h"
#include "PlotContent.h"

#include <string>

// Rows of kPlotLegendRow pixels from (dX, dTop) down.
inline constexpr double kPlotLegendRow = 12.0;
void DrawPlotLegend(IPlotSurface& surface, const PlotContent& content, const std::string& sTimeUnit, double dX,
                    double dTop);
