// The times along the centre's path: a dot where the path is at each round time, with
// the time as its label (labels that would stand on one another are left out).
#pragma once

#include "CPlotPanel.h"

void DrawPathTimeTicks(IPlotSurface& surface, const CPlotPanel& panel, const PlotContent& content);

// The point of the path at time t, between the two frames around it; t within the
// content's times.
PlotPoint PathAt(const PlotContent& content, double t);
