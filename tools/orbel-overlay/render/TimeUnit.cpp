/*
 * Parses the overlay's time unit and converts frame indexes and lengths with it, keeping the rate
 * as a fraction; nRateNum must not be zero.
 */
#include "TimeUnit.h"

std::optional<TimeUnit> TimeUnitNamed(std::string_view sName) noexcept
{
    if (sName == "seconds")
        return TimeUnit::Seconds;
    if (sName == "milliseconds")
        return TimeUnit::Milliseconds;
    if (sName == "frames")
        return TimeUnit::Frames;
    return std::nullopt;
}

double OverlayTime(TimeUnit nUnit, int64_t nIndex, int nRateNum, int nRateDen) noexcept
{
    // The cast comes first so that the product is computed in double, not in integers: frame 30 at
    // 30000/1001 gives 1.001 s.
    const double seconds = static_cast<double>(nIndex) * nRateDen / nRateNum;
    switch (nUnit) {
    case TimeUnit::Milliseconds:
        return seconds * 1000.0;
    case TimeUnit::Frames:
        return static_cast<double>(nIndex);
    case TimeUnit::Seconds:
        break;
    }
    return seconds;
}

double SecondsOf(TimeUnit nUnit, double dLength, int nRateNum, int nRateDen) noexcept
{
    switch (nUnit) {
    case TimeUnit::Milliseconds:
        return dLength / 1000.0;
    case TimeUnit::Frames:
        // Frames divide by the rate: 50 frames at 25/1 last 2 s.
        return dLength * nRateDen / nRateNum;
    case TimeUnit::Seconds:
        break;
    }
    return dLength;
}
