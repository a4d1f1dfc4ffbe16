#include "raster/PixelRows.h"

// Plain loops over the alpha bytes; the compiler vectorises them.

void SetAlphaRow(uint8_t* pPixels, const uint8_t* pMask, size_t nCount) noexcept
{
    for (size_t i = 0; i < nCount; ++i)
        pPixels[4 * i + 3] = pMask[i];
}

void CapAlphaRow(uint8_t* pPixels, uint8_t nLevel, size_t nCount) noexcept
{
    for (size_t i = 0; i < nCount; ++i)
        if (pPixels[4 * i + 3] > nLevel)
            pPixels[4 * i + 3] = nLevel;
}

void MakeOpaqueRow(uint8_t* pPixels, size_t nCount) noexcept
{
    for (size_t i = 0; i < nCount; ++i)
        pPixels[4 * i + 3] = 255;
}

void ExtractAlphaRow(const uint8_t* pPixels, uint8_t* pMask, size_t nCount) noexcept
{
    for (size_t i = 0; i < nCount; ++i)
        pMask[i] = pPixels[4 * i + 3];
}
