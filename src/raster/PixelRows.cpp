#include "raster/PixelRows.h"

#include <bit>
#include <cstring>

// Pixels are read as 32-bit words, alpha in the top byte on these little-endian targets;
// the loops are left to the compiler to vectorise.
static_assert(std::endian::native == std::endian::little, "alpha is the top byte of a pixel word");

namespace {

uint32_t Load(const uint8_t* p) noexcept
{
    uint32_t x;
    std::memcpy(&x, p, 4);
    return x;
}

void Store(uint8_t* p, uint32_t x) noexcept
{
    std::memcpy(p, &x, 4);
}

} // namespace

void SetCappedAlphaRow(uint8_t* pPixels, const uint8_t* pMask, uint8_t nLevel, size_t nCount) noexcept
{
    for (size_t i = 0; i < nCount; ++i) {
        const uint8_t a = pMask[i] < nLevel ? pMask[i] : nLevel;
        Store(pPixels + 4 * i, (Load(pPixels + 4 * i) & 0x00FFFFFFu) | uint32_t{a} << 24);
    }
}

void CapAlphaRow(uint8_t* pPixels, uint8_t nLevel, size_t nCount) noexcept
{
    const uint32_t nCap = uint32_t{nLevel} << 24;
    for (size_t i = 0; i < nCount; ++i) {
        const uint32_t x = Load(pPixels + 4 * i);
        const uint32_t a = x & 0xFF000000u;
        Store(pPixels + 4 * i, (x & 0x00FFFFFFu) | (a > nCap ? nCap : a));
    }
}

void MakeOpaqueRow(uint8_t* pPixels, size_t nCount) noexcept
{
    for (size_t i = 0; i < nCount; ++i)
        Store(pPixels + 4 * i, Load(pPixels + 4 * i) | 0xFF000000u);
}

void ExtractAlphaRow(const uint8_t* pPixels, uint8_t* pMask, size_t nCount) noexcept
{
    for (size_t i = 0; i < nCount; ++i)
        pMask[i] = static_cast<uint8_t>(Load(pPixels + 4 * i) >> 24);
}

bool IsOpaqueRow(const uint8_t* pPixels, size_t nCount) noexcept
{
    uint32_t nAll = 0xFFFFFFFFu;
    for (size_t i = 0; i < nCount; ++i)
        nAll &= Load(pPixels + 4 * i);
    return (nAll >> 24) == 0xFFu;
}

bool CopyRowTellingOpaque(const uint8_t* pFrom, uint8_t* pTo, size_t nCount) noexcept
{
    uint32_t nAll = 0xFFFFFFFFu;
    for (size_t i = 0; i < nCount; ++i) {
        const uint32_t x = Load(pFrom + 4 * i);
        nAll &= x;
        Store(pTo + 4 * i, x);
    }
    return (nAll >> 24) == 0xFFu;
}
