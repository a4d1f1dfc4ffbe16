// The unit of the times the element gives the overlay (SetTime), and so of every time in
// the document.
#pragma once

#include <glib-object.h>

enum OrbelTimeUnit { ORBEL_TIME_SECONDS = 0, ORBEL_TIME_MILLISECONDS = 1, ORBEL_TIME_FRAMES = 2 };

GType orbel_time_unit_get_type();

// The overlay time of a running time in nanoseconds; frames count at nRateNum / nRateDen
// per second, rounded to the nearest frame (0 when the rate is not known).
double OverlayTimeOf(OrbelTimeUnit nUnit, guint64 nRunningTime, int nRateNum, int nRateDen) noexcept;
