// The chroma-key alpha of one pixel, as ChromaKeyRow.h defines it, for kernels that key
// pixels one at a time inside other work (a draw that samples and keys in one pass).
// Every row kernel of ChromaKeyRow.h gives these values.
#pragma once

#include "ChromaKeyRowKernels.h"

#include <algorithm>
#include <cstdint>

// The keyed alpha of the pixel of bytes b, g, r, a (with composeAlpha, at most a).
inline BYTE ChromaKeyPixelAlpha(const ChromaKey& key, BYTE b, BYTE g, BYTE r, BYTE a) noexcept
{
    // Arithmetic shifts of negative values are defined (C++20) and round toward -infinity.
    const int32_t dCb = ((128 * b - 85 * g - 43 * r) >> 4) - key.m_nKeyCb;
    const int32_t dCr = ((128 * r - 107 * g - 21 * b) >> 4) - key.m_nKeyCr;
    const BYTE alpha = ChromaKeyAlpha(key, dCb * dCb + dCr * dCr);
    return key.m_bComposeAlpha ? std::min(alpha, a) : alpha;
}
