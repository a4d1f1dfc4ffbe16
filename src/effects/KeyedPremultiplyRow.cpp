/*
 * Fills a window with overlay pixels whose alpha is settled first and whose colour is then
 * multiplied by it. That order matters: colour scaled by the pixel's own alpha would not match the
 * alpha the key and level leave.
 */
#include "effects/KeyedPremultiplyRow.h"

#include "kernels/PixelMath.h"
#include "raster/PixelRows.h"

#include <algorithm>

void KeyedPremultiplyRowPlain(const unsigned char* from, std::uint32_t* window, std::size_t count,
                              const void* pAlpha) noexcept
{
    const auto& alpha = *static_cast<const OverlayAlpha*>(pAlpha);
    for (std::size_t i = 0; i < count; ++i)
        window[i] = OrbelGdiplus::Premultiply(OverlayAlphaPixel(OrbelGdiplus::LoadPixel(from + 4 * i), alpha));
}

void KeyedPremultiplyRowChunked(const unsigned char* from, std::uint32_t* window, std::size_t count,
                                const void* pAlpha) noexcept
{
    const auto& alpha = *static_cast<const OverlayAlpha*>(pAlpha);
    // Neither key nor level: the pixels as they are.
    if (!alpha.m_pKeyRow && alpha.m_nLevel == 255) {
        alpha.m_pKernels->pPremultiplyRow(from, window, count);
        return;
    }
    std::uint32_t chunk[kKeyedChunk];
    auto* bytes = reinterpret_cast<BYTE*>(chunk);
    // A row of 300 pixels goes as 256 and then 44; an empty one writes nothing.
    for (std::size_t done = 0; done < count;) {
        const std::size_t n = std::min(kKeyedChunk, count - done);
        // The key kernel reads the source and writes the chunk, so only unkeyed pixels need a
        // separate copy.
        if (alpha.m_pKeyRow)
            alpha.m_pKeyRow(alpha.m_oKey, {from + 4 * done, 4 * n}, {bytes, 4 * n});
        else
            std::copy_n(from + 4 * done, 4 * n, bytes);
        // Must come before the premultiply below, which scales the colour by the capped alpha.
        if (alpha.m_nLevel != 255)
            CapAlphaRow(bytes, alpha.m_nLevel, n);
        alpha.m_pKernels->pPremultiplyRow(bytes, window + done, n);
        done += n;
    }
}

KeyedPremultiplyRowFunction KeyedPremultiplyRowFastest() noexcept
{
#if defined(ORBEL_KEYED_DRAW_AVX512)
    if (KeyedDrawAvx512Supported())
        return KeyedPremultiplyRowAvx512;
#endif
#if defined(ORBEL_KEYED_DRAW_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        return KeyedPremultiplyRowAvx2;
#endif
    // Reached when no vector form is both built in and supported.
    return KeyedPremultiplyRowChunked;
}
