// The plain transformed-row kernels: the reference the optimised ones are held to.
#include "kernels/TransformedRow.h"

#include "kernels/PixelMath.h"
#include "kernels/Sampling.h"

namespace OrbelGdiplus {

// Draws a run by stepping a 16.16 position through the window and blending each sample over its
// target pixel; a run can also be cut so that another kernel resumes it at a later pixel.
TransformedRow RunFrom(const TransformedRow& row, std::size_t from) noexcept
{
    TransformedRow rest = row;
    // Negative steps work through unsigned wraparound: from 0x30000 with step -0x8000, pixel 4
    // lies at 0x10000.
    rest.nX = row.nX + static_cast<std::uint64_t>(row.nStepX) * from;
    rest.nY = row.nY + static_cast<std::uint64_t>(row.nStepY) * from;
    rest.pTarget = row.pTarget + 4 * from;
    rest.nCount = row.nCount - from;
    return rest;
}

void BilinearRowPlain(const TransformedRow& row) noexcept
{
    std::uint64_t x = row.nX;
    std::uint64_t y = row.nY;
    unsigned char* target = row.pTarget;
    for (std::size_t i = 0; i < row.nCount; ++i, target += 4) {
        const std::uint32_t sample = BilinearSample(row.pWindow, row.nWindowPitch, x, y);
        // In a premultiplied window no colour exceeds its alpha, so alpha 0 makes the whole sample
        // 0.
        if (sample != 0)
            StorePixel(target, BlendOver(sample, LoadPixel(target)));
        x += static_cast<std::uint64_t>(row.nStepX);
        y += static_cast<std::uint64_t>(row.nStepY);
    }
}

void NearestRowPlain(const TransformedRow& row) noexcept
{
    std::uint64_t x = row.nX;
    std::uint64_t y = row.nY;
    unsigned char* target = row.pTarget;
    for (std::size_t i = 0; i < row.nCount; ++i, target += 4) {
        const std::uint32_t sample = NearestSample(row.pWindow, row.nWindowPitch, x, y);
        // Straight pixels may keep colour under alpha 0, so only the alpha is tested.
        if ((sample >> 24) != 0)
            StorePixel(target, BlendOver(Premultiply(sample), LoadPixel(target)));
        x += static_cast<std::uint64_t>(row.nStepX);
        y += static_cast<std::uint64_t>(row.nStepY);
    }
}

} // namespace OrbelGdiplus
