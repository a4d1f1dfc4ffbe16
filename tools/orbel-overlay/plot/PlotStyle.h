// The colours and sizes every part of a plot shares, so that the legend, the PNG and
// the SVG agree.
#pragma once

#include "CCanvas.h"

inline constexpr int kPlotWidth = 1000;
inline constexpr int kPlotHeight = 500;

inline constexpr Rgb kPlotBackground{250, 250, 250};
inline constexpr Rgb kPlotInk{60, 60, 60};          // text
inline constexpr Rgb kPlotAxis{0, 0, 0};            // axis lines and their ticks
inline constexpr Rgb kPlotGrid{222, 222, 222};      // grid lines and the charts' outline
inline constexpr Rgb kPlotCurve{200, 60, 30};
inline constexpr Rgb kPlotKeyframe{20, 120, 200};
inline constexpr Rgb kPlotTimeTick{110, 40, 140};
inline constexpr Rgb kPlotFrameFill{225, 232, 240};
inline constexpr Rgb kPlotFrameEdge{90, 120, 160};
inline constexpr Rgb kPlotSpiralWindow{250, 226, 170};
inline constexpr Rgb kPlotTransitionWindow{205, 235, 200};

inline constexpr double kPlotCurveWidth = 2.0;
inline constexpr double kPlotKeyframeSize = 7.0;
inline constexpr double kPlotWindowWidth = 9.0; // the band a window paints under the path
inline constexpr double kPlotTickLength = 4.0;
