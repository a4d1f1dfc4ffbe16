// Row kernels on four-byte pixels (B, G, R, A) that the overlay applies to bitmaps and
// frames. Each works on nCount pixels from pPixels and touches only their alpha bytes
// (CopyRowTellingOpaque copies whole pixels).
#pragma once

#include <cstddef>
#include <cstdint>

// Alpha of pixel i = min(pMask[i], nLevel).
void SetCappedAlphaRow(uint8_t* pPixels, const uint8_t* pMask, uint8_t nLevel, size_t nCount) noexcept;
// Alpha of each pixel = min(alpha, nLevel).
void CapAlphaRow(uint8_t* pPixels, uint8_t nLevel, size_t nCount) noexcept;
// Alpha of each pixel = 255.
void MakeOpaqueRow(uint8_t* pPixels, size_t nCount) noexcept;
// pMask[i] = alpha of pixel i.
void ExtractAlphaRow(const uint8_t* pPixels, uint8_t* pMask, size_t nCount) noexcept;
// pTo[i] = pFrom[i] for nCount pixels (the rows do not overlap), and whether every one of
// them has alpha 255 (true for no pixels), in one pass.
bool CopyRowTellingOpaque(const uint8_t* pFrom, uint8_t* pTo, size_t nCount) noexcept;
