// Working memory of the transformed draw, kept between draws so that a draw allocates
// only when it needs more than the draws before it; what recent draws leave idle is given
// back (CRecentPeak, with kSpare bytes spare). Counted in PixelGauge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "media/RecentPeak.h"

namespace OrbelGdiplus {

class CDrawScratch {
public:
    static constexpr std::size_t kSpare = std::size_t{1} << 20;

    CDrawScratch() = default;
    CDrawScratch(const CDrawScratch&) = delete;
    CDrawScratch& operator=(const CDrawScratch&) = delete;
    ~CDrawScratch();

    // At least count pixels, their contents undefined; null when memory runs out.
    std::uint32_t* Pixels(std::size_t count) noexcept;

private:
    std::unique_ptr<std::uint32_t[]> m_pPixels;
    std::size_t m_nPixels = 0;
    CRecentPeak m_oRecent;
};

// The scratch of the calling thread, for the draws of graphics that live for one call.
CDrawScratch& ThreadDrawScratch() noexcept;

} // namespace OrbelGdiplus
