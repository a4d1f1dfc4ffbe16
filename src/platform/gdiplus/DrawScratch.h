// Working memory of the transformed draw, kept between draws so that a draw allocates
// only when it needs more than any draw before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace OrbelGdiplus {

class CDrawScratch {
public:
    // At least count pixels, their contents undefined; null when memory runs out.
    std::uint32_t* Pixels(std::size_t count) noexcept;

private:
    std::vector<std::uint32_t> m_oPixels;
};

} // namespace OrbelGdiplus
