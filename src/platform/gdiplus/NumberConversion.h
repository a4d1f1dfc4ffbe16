// The platform layer's one way from a real number to an integer: saturating, NaN to 0.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace OrbelGdiplus {

// value cut toward zero, held to the int64 range; NaN gives 0.
inline std::int64_t SaturateToInt64(double value) noexcept
{
    if (std::isnan(value))
        return 0;
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::max();
    if (value < -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

} // namespace OrbelGdiplus
