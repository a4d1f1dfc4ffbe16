// The overlay keeps state from one SetTime to the next: outside a path's span the centre
// stays where the previous frame left it, outside the scale keyframes the factor stays,
// a spiral without a path adds its offsets to the previous centre, a time below 0.0001
// leaves the stored time as it was. A render that starts at a later frame (a segment)
// must first bring its own overlay object to the state the serial render has there.
#pragma once

#include "TimeUnit.h"

#include <orbel/VideoOverlay.h>

#include <cstdint>

// SetTime with the times of global frames 0 .. nFirstFrame - 1, in order, as the serial
// render gives them (nothing for frame 0). Drawing adds no state that a later frame reads,
// so the times alone reproduce it.
void ReplayOverlayTimes(IVideoOverlay* pOverlay, TimeUnit nUnit, int64_t nFirstFrame, int nRateNum, int nRateDen);
