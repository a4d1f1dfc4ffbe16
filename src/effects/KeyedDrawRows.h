// Row functions of the bgra-mode draw that keys as it samples: the overlay's pixels are
// read where they lie, each given the alpha that the chroma key's mask and the alpha
// level would have given it in a copy of the picture, and drawn over the target as the
// nearest draw of the GDI+ layer draws them (kernels/PixelMath.h). Pure functions of their
// arguments; they read and write only the pixels the draw's plan names.
#pragma once

#include "kernels/TransformedRow.h"
#include "pixels/ChromaKeyRow.h"

#include <cstddef>
#include <cstdint>

// The overlay's alpha in such a draw. Keyed: the key's alpha of the pixel replaces the
// pixel's own (as the mask does; with the key's composeAlpha it is at most the pixel's
// own); otherwise the pixel's own. Then the alpha is at most nLevel (255: no cap).
struct OverlayAlpha {
    ChromaKey m_oKey;
    bool m_bKeyed = false;
    BYTE m_nLevel = 255;
};

// The pixel (alpha in the top byte, blue in the bottom one) with its alpha so given.
std::uint32_t OverlayAlphaPixel(std::uint32_t argb, const OverlayAlpha& alpha) noexcept;

// NearestRowPlain of the overlay's pixels with their alpha so given; pAlpha is an
// OverlayAlpha. Of the shape of NearestRowHook::pResampledRow.
void KeyedNearestRowPlain(const OrbelGdiplus::TransformedRow& row, const void* pAlpha) noexcept;

// The draw without resampling (CopyOver) of count such pixels; of the shape of
// NearestRowHook::pTranslatedRow.
void KeyedCopyOverRowPlain(const unsigned char* from, unsigned char* to, std::size_t count,
                           const void* pAlpha) noexcept;
