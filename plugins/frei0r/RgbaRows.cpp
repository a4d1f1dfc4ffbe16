#include "RgbaRows.h"

#include <cstring>

namespace {

// Four pixels as 32-bit lanes: the shifts and masks below are plain SSE2 on x86-64 and
// the equivalent elsewhere, so the copy runs near memory speed without a dispatch.
using Lanes = uint32_t __attribute__((vector_size(16)));

template <class T>
T Swapped(T v) noexcept
{
    return (v & 0xFF00FF00u) | ((v & 0x000000FFu) << 16) | ((v >> 16) & 0x000000FFu);
}

} // namespace

void CopySwappingRedBlue(const uint8_t* pSource, uint8_t* pTarget, size_t nPixels) noexcept
{
    // Loads and stores through memcpy: the host's pictures carry no alignment promise,
    // and the same range in and out stays correct since each block is read before written.
    size_t i = 0;
    for (; i + 8 <= nPixels; i += 8) {
        Lanes a, b;
        std::memcpy(&a, pSource + i * 4, 16);
        std::memcpy(&b, pSource + i * 4 + 16, 16);
        a = Swapped(a);
        b = Swapped(b);
        std::memcpy(pTarget + i * 4, &a, 16);
        std::memcpy(pTarget + i * 4 + 16, &b, 16);
    }
    for (; i < nPixels; ++i) {
        uint32_t v;
        std::memcpy(&v, pSource + i * 4, 4);
        v = Swapped(v);
        std::memcpy(pTarget + i * 4, &v, 4);
    }
}
