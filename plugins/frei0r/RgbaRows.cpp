#include "RgbaRows.h"

#include <cstring>

void CopySwappingRedBlue(const uint8_t* pSource, uint8_t* pTarget, size_t nPixels) noexcept
{
    // Whole pixels as 32-bit words (memcpy keeps the access aligned-agnostic); the
    // compiler turns the loop into byte shuffles.
    for (size_t i = 0; i < nPixels; ++i) {
        uint32_t v;
        std::memcpy(&v, pSource + i * 4, 4);
        v = (v & 0xFF00FF00u) | ((v & 0x000000FFu) << 16) | ((v >> 16) & 0x000000FFu);
        std::memcpy(pTarget + i * 4, &v, 4);
    }
}
