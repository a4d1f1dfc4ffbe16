// One sample of a window, as the transformed-row kernels take it; pitch is the distance
// between the window's rows in pixels.
#pragma once

#include <cstddef>
#include <cstdint>

namespace OrbelGdiplus {

// The four pixels whose top-left is at the whole part of (x, y), weighted by the 7-bit
// fractions: each channel is (sum of pixel x weight + 8192) >> 14, the weights
// (128 - fx)(128 - fy), fx (128 - fy), (128 - fx) fy and fx fy summing to 16384.
inline std::uint32_t BilinearSample(const std::uint32_t* window, std::size_t pitch, std::uint64_t x,
                                    std::uint64_t y) noexcept
{
    const std::uint32_t fx = static_cast<std::uint32_t>(x >> 9) & 127;
    const std::uint32_t fy = static_cast<std::uint32_t>(y >> 9) & 127;
    const std::uint32_t* top = window + (y >> 16) * pitch + (x >> 16);
    const std::uint32_t* bottom = top + pitch;
    const std::uint32_t w00 = (128 - fx) * (128 - fy);
    const std::uint32_t w10 = fx * (128 - fy);
    const std::uint32_t w01 = (128 - fx) * fy;
    const std::uint32_t w11 = fx * fy;
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t sum = ((top[0] >> shift) & 0xFF) * w00 + ((top[1] >> shift) & 0xFF) * w10 +
                                  ((bottom[0] >> shift) & 0xFF) * w01 + ((bottom[1] >> shift) & 0xFF) * w11;
        result |= ((sum + 8192) >> 14) << shift;
    }
    return result;
}

inline std::uint32_t NearestSample(const std::uint32_t* window, std::size_t pitch, std::uint64_t x,
                                   std::uint64_t y) noexcept
{
    return window[(y >> 16) * pitch + (x >> 16)];
}

} // namespace OrbelGdiplus
