// Row functions of the bgra-mode draw that keys as it samples: the overlay's pixels are
// read where they lie, each given the alpha that the chroma key's mask and the alpha
// level would have given it in a copy of the picture, and drawn over the target as the
// nearest draw of the GDI+ layer draws them (kernels/PixelMath.h). They read and write
// only the pixels the draw's plan names.
//
// The forms give the same bytes: the plain one, a pixel at a time, the reference; the
// chunked one, which gathers up to kKeyedChunk samples of a run into a buffer on the
// stack, keys and caps them there with the row kernels, and blends them with the draw's
// chosen kernels; and, for resampled runs, the AVX2 and AVX-512 ones, which key in registers.
#pragma once

#include "kernels/DrawKernels.h"
#include "pixels/ChromaKeyRow.h"

#include <orbel/PreparedChromaKey.h>

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kKeyedChunk = 256;

// The overlay's alpha in such a draw. Keyed (m_pKeyRow set, the kernel that keys with
// m_oKey): the key's alpha of the pixel replaces the pixel's own (as the mask does; with
// the key's composeAlpha it is at most the pixel's own); otherwise the pixel's own. Then
// the alpha is at most m_nLevel (255: no cap).
struct OverlayAlpha {
    ChromaKey m_oKey;
    PreparedChromaKeyRow m_pKeyRow = nullptr;
    BYTE m_nLevel = 255;
    // The chunked forms' blending kernels; unused by the plain forms.
    const OrbelGdiplus::DrawKernels* m_pKernels = &OrbelGdiplus::PlainDrawKernels();
};

// The pixel (alpha in the top byte, blue in the bottom one) with its alpha so given.
std::uint32_t OverlayAlphaPixel(std::uint32_t argb, const OverlayAlpha& alpha) noexcept;

// NearestRowPlain of the overlay's pixels with their alpha so given; pAlpha is an
// OverlayAlpha. Of the shape of NearestRowHook::pResampledRow.
void KeyedNearestRowPlain(const OrbelGdiplus::TransformedRow& row, const void* pAlpha) noexcept;
void KeyedNearestRowChunked(const OrbelGdiplus::TransformedRow& row, const void* pAlpha) noexcept;
#if defined(ORBEL_KEYED_DRAW_AVX2)
// Only where the processor has AVX2 (KeyedNearestRowFastest chooses it then).
void KeyedNearestRowAvx2(const OrbelGdiplus::TransformedRow& row, const void* pAlpha) noexcept;
#endif
#if defined(ORBEL_KEYED_DRAW_AVX512)
// Only where the processor has AVX-512 F, BW and VL (KeyedNearestRowFastest chooses it then).
void KeyedNearestRowAvx512(const OrbelGdiplus::TransformedRow& row, const void* pAlpha) noexcept;
bool KeyedDrawAvx512Supported() noexcept;
#endif

// The fastest resampled form this build and processor have, chosen once.
using KeyedNearestRowFunction = void (*)(const OrbelGdiplus::TransformedRow& row, const void* pAlpha) noexcept;
KeyedNearestRowFunction KeyedNearestRowFastest() noexcept;

// The draw without resampling (CopyOver) of count such pixels; of the shape of
// NearestRowHook::pTranslatedRow.
void KeyedCopyOverRowPlain(const unsigned char* from, unsigned char* to, std::size_t count,
                           const void* pAlpha) noexcept;
void KeyedCopyOverRowChunked(const unsigned char* from, unsigned char* to, std::size_t count,
                             const void* pAlpha) noexcept;
