// The unit in which the overlay is given frame times (SetTime), and so the unit of every
// time in the document.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

enum class TimeUnit : int32_t { Seconds, Milliseconds, Frames };

// "seconds", "milliseconds" or "frames"; nothing for another word.
std::optional<TimeUnit> TimeUnitNamed(std::string_view sName) noexcept;

// The overlay time of frame nIndex at nRateNum / nRateDen frames per second.
double OverlayTime(TimeUnit nUnit, int64_t nIndex, int nRateNum, int nRateDen) noexcept;

// Seconds of a length given in the unit.
double SecondsOf(TimeUnit nUnit, double dLength, int nRateNum, int nRateDen) noexcept;
