// The plain row kernels: the reference the optimised ones are held to.
#include "kernels/PixelRows.h"

#include "kernels/PixelMath.h"

namespace OrbelGdiplus {

void FillRow(unsigned char* target, std::uint32_t colour, std::size_t count) noexcept
{
    for (std::size_t i = 0; i < count; ++i, target += 4)
        StorePixel(target, colour);
}

void CopyOverRowPlain(const unsigned char* source, unsigned char* target, std::size_t count) noexcept
{
    for (std::size_t i = 0; i < count; ++i, source += 4, target += 4) {
        const std::uint32_t pixel = LoadPixel(source);
        if ((pixel >> 24) != 0)
            StorePixel(target, CopyOver(pixel, LoadPixel(target)));
    }
}

void PremultiplyRowPlain(const unsigned char* source, std::uint32_t* window, std::size_t count) noexcept
{
    for (std::size_t i = 0; i < count; ++i, source += 4)
        window[i] = Premultiply(LoadPixel(source));
}

} // namespace OrbelGdiplus
