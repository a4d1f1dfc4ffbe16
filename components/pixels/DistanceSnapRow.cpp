/*
 * Sums each pixel's squared colour differences, then picks one weight for all four of its
 * channels, so a pixel is snapped or mixed as a whole.
 */
#include "DistanceSnapRow.h"

#include <algorithm>
#include <cstddef>

void DistanceSnapRow(std::span<const BYTE> a, std::span<const BYTE> b, int32_t weight, int64_t limit,
                     std::span<BYTE> out) noexcept
{
    const std::size_t bytes = std::min({a.size(), b.size(), out.size()}) & ~std::size_t(3);
    const uint32_t w = static_cast<uint32_t>(std::clamp(weight, 0, 256));
    for (std::size_t i = 0; i < bytes; i += 4) {
        int64_t sum = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            const int32_t d = int32_t(a[i + c]) - int32_t(b[i + c]);
            sum += d * d;
        }
        // With 256, (256 b + 128) >> 8 is b exactly. At limit 300, differences 10, 10, 10 still
        // mix.
        const uint32_t pixelWeight = sum > limit ? 256 : w;
        for (std::size_t c = 0; c < 4; ++c)
            out[i + c] = static_cast<BYTE>((a[i + c] * (256 - pixelWeight) + b[i + c] * pixelWeight + 128) >> 8);
    }
}
