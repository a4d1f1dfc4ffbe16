/*
 * Converts nanoseconds of running time to the configured unit, as a double: seconds and
 * milliseconds keep their fraction, frames are whole numbers.
 */
#include "TimeUnit.h"

#include <gst/gst.h>

GType orbel_time_unit_get_type()
{
    static const GEnumValue values[] = {
        {ORBEL_TIME_SECONDS, "Seconds of running time", "seconds"},
        {ORBEL_TIME_MILLISECONDS, "Milliseconds of running time", "milliseconds"},
        {ORBEL_TIME_FRAMES, "Frames of the background's frame rate", "frames"},
        {0, nullptr, nullptr}};
    // The local static registers the type name once, on the first call.
    static const GType type = g_enum_register_static("OrbelTimeUnit", values);
    return type;
}

double OverlayTimeOf(OrbelTimeUnit nUnit, guint64 nRunningTime, int nRateNum, int nRateDen) noexcept
{
    switch (nUnit) {
    case ORBEL_TIME_MILLISECONDS:
        return static_cast<double>(nRunningTime) / 1e6;
    case ORBEL_TIME_FRAMES:
        if (nRateNum <= 0 || nRateDen <= 0)
            return 0.0;
        // Scales without overflow in the intermediate product. At 30000/1001, 100000000 ns is
        // 2.997 frames and gives 3, where truncation would give 2.
        return static_cast<double>(gst_util_uint64_scale_round(nRunningTime, static_cast<guint64>(nRateNum),
                                                               static_cast<guint64>(nRateDen) * GST_SECOND));
    case ORBEL_TIME_SECONDS:
    default:
        return static_cast<double>(nRunningTime) / 1e9;
    }
}
