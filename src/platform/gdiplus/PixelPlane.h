// A rectangle of 32-bit pixels in memory: nWidth x nHeight, row y at
// pRows + y x nStride bytes. The memory belongs to whoever made the plane.
#pragma once

#include <cstddef>
#include <cstdint>

namespace OrbelGdiplus {

struct PixelPlane {
    unsigned char* pRows;
    std::int32_t nWidth;
    std::int32_t nHeight;
    std::ptrdiff_t nStride;

    unsigned char* Row(std::int64_t y) const noexcept { return pRows + static_cast<std::ptrdiff_t>(y) * nStride; }
    // One past the last byte of the last row.
    const unsigned char* End() const noexcept { return Row(nHeight - 1) + 4 * static_cast<std::ptrdiff_t>(nWidth); }
};

} // namespace OrbelGdiplus
