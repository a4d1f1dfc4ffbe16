// The destination pixels an overlay picture can touch when the rotation stage places it.
#pragma once

#include "raster/FrameBox.h"

#include <cstdint>

// The box, clipped to a destination of nFrameWidth x nFrameHeight, of every destination
// pixel that a picture of nWidth x nHeight can change when it is drawn with its centre on
// (dCenterX, dCenterY) and turned by dAngle degrees clockwise (the values as GDI+
// receives them, in single precision): its turned rectangle, widened by the half pixel of
// the bilinear sampler's smoothed edge and kOverlayBoxMargin pixels more for the rounding
// of the drawing's own arithmetic. Empty when nothing can land, when a side is below 1 or
// when the placement is not finite.
FrameBox FindOverlayBox(int64_t nWidth, int64_t nHeight, double dCenterX, double dCenterY, double dAngle,
                        int32_t nFrameWidth, int32_t nFrameHeight) noexcept;

inline constexpr int32_t kOverlayBoxMargin = 2;
