// The source rows of ordinary mode's bilinear draw that keys as it prepares its window:
// the overlay's pixels, each given the alpha that the chroma key's mask and the alpha
// level would have given it in a copy of the picture (OverlayAlpha), premultiplied as the
// draw premultiplies its window. Of the shape of OrbelGdiplus::BilinearSourceHook; pAlpha
// is an OverlayAlpha whose m_pKernels premultiply (the plain form needs none).
#pragma once

#include "effects/KeyedDrawRows.h"

#include <cstddef>
#include <cstdint>

// The reference, a pixel at a time.
void KeyedPremultiplyRowPlain(const unsigned char* from, std::uint32_t* window, std::size_t count,
                              const void* pAlpha) noexcept;
// Up to kKeyedChunk pixels at a time keyed and capped on the stack by the row kernels,
// then premultiplied into the window by the chosen kernels; the plain form's bytes.
void KeyedPremultiplyRowChunked(const unsigned char* from, std::uint32_t* window, std::size_t count,
                                const void* pAlpha) noexcept;
#if defined(ORBEL_KEYED_DRAW_AVX2)
// Only where the processor has AVX2 (KeyedPremultiplyRowFastest chooses it then).
void KeyedPremultiplyRowAvx2(const unsigned char* from, std::uint32_t* window, std::size_t count,
                             const void* pAlpha) noexcept;
#endif
#if defined(ORBEL_KEYED_DRAW_AVX512)
// Only where the processor has AVX-512 F, BW and VL (KeyedPremultiplyRowFastest chooses it
// then).
void KeyedPremultiplyRowAvx512(const unsigned char* from, std::uint32_t* window, std::size_t count,
                               const void* pAlpha) noexcept;
#endif

// The fastest form this build and processor have, chosen once.
using KeyedPremultiplyRowFunction = void (*)(const unsigned char* from, std::uint32_t* window, std::size_t count,
                                             const void* pAlpha) noexcept;
KeyedPremultiplyRowFunction KeyedPremultiplyRowFastest() noexcept;
