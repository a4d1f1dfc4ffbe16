// The plain row kernels: the reference the optimised ones are held to.
#include "kernels/PixelRows.h"

#include "kernels/PixelMath.h"

#include <algorithm>
#include <cstring>

namespace OrbelGdiplus {

// Fills, copies and premultiplies rows one pixel at a time with the PixelMath.h arithmetic. The
// SSE2 kernels pass their leftover pixels to these loops, so both must produce identical bytes or
// a row would change near its end.
void FillRow(unsigned char* target, std::uint32_t colour, std::size_t count) noexcept
{
    const std::size_t bytes = 4 * count;
    const auto low = static_cast<unsigned char>(colour);
    // Holds when all four bytes are equal, as in 0 or 0xFFFFFFFF.
    if (colour == 0x01010101u * low) {
        std::memset(target, low, bytes);
        return;
    }
    // One pixel, then the filled part copied after itself until the row is full.
    if (count > 0)
        StorePixel(target, colour);
    // Five pixels take copies of 4, 8 and 4 bytes; the minimum stops the last one at the row's
    // end.
    for (std::size_t filled = 4; filled < bytes; filled *= 2)
        std::memcpy(target + filled, target, std::min(filled, bytes - filled));
}

void CopyOverRowPlain(const unsigned char* source, unsigned char* target, std::size_t count) noexcept
{
    for (std::size_t i = 0; i < count; ++i, source += 4, target += 4) {
        const std::uint32_t pixel = LoadPixel(source);
        if ((pixel >> 24) != 0)
            StorePixel(target, CopyOver(pixel, LoadPixel(target)));
    }
}

void CopyOntoClearRowPlain(const unsigned char* source, unsigned char* target, std::size_t count) noexcept
{
    for (std::size_t i = 0; i < count; ++i, source += 4, target += 4) {
        const std::uint32_t pixel = LoadPixel(source);
        // Colour left under alpha 0 is dropped: 0x00FFFFFF is stored as 0.
        StorePixel(target, (pixel >> 24) != 0 ? pixel : 0);
    }
}

void PremultiplyRowPlain(const unsigned char* source, std::uint32_t* window, std::size_t count) noexcept
{
    for (std::size_t i = 0; i < count; ++i, source += 4)
        window[i] = Premultiply(LoadPixel(source));
}

} // namespace OrbelGdiplus
