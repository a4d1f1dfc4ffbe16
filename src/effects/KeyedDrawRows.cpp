/*
 * Draws one run of overlay pixels over a target row, working out each pixel's final alpha on the
 * way. The plain forms pass every pixel through OverlayAlphaPixel; the chunked forms fill a stack
 * buffer, have KeyChunk rewrite its alpha bytes and hand it to the kernels in m_pKernels. The row
 * forms keep nothing between calls: the run and the OverlayAlpha behind pAlpha carry all they
 * need.
 */
#include "effects/KeyedDrawRows.h"

#include "kernels/PixelMath.h"
#include "kernels/Sampling.h"
#include "pixels/ChromaKeyPixel.h"
#include "raster/PixelRows.h"

#include <algorithm>
#include <cstring>

using OrbelGdiplus::BlendOver;
using OrbelGdiplus::CopyOver;
using OrbelGdiplus::LoadPixel;
using OrbelGdiplus::NearestSample;
using OrbelGdiplus::Premultiply;
using OrbelGdiplus::StorePixel;
using OrbelGdiplus::TransformedRow;

namespace {

// The key's and the level's alpha onto n gathered pixels.
void KeyChunk(std::uint32_t* pChunk, std::size_t n, const OverlayAlpha& alpha) noexcept
{
    auto* bytes = reinterpret_cast<BYTE*>(pChunk);
    if (alpha.m_pKeyRow)
        alpha.m_pKeyRow(alpha.m_oKey, {bytes, 4 * n}, {bytes, 4 * n});
    // The cap follows the key, which may replace the alpha: at level 128 a key alpha of 255 ends
    // as 128, while capping first would let the key put 255 back.
    if (alpha.m_nLevel != 255)
        CapAlphaRow(bytes, alpha.m_nLevel, n);
}

} // namespace

std::uint32_t OverlayAlphaPixel(std::uint32_t argb, const OverlayAlpha& alpha) noexcept
{
    auto a = static_cast<BYTE>(argb >> 24);
    if (alpha.m_pKeyRow)
        a = ChromaKeyPixelAlpha(alpha.m_oKey, static_cast<BYTE>(argb), static_cast<BYTE>(argb >> 8),
                                static_cast<BYTE>(argb >> 16), a);
    a = std::min(a, alpha.m_nLevel);
    // Only the top byte changes; the colour is still not premultiplied, which callers must allow
    // for.
    return (argb & 0x00FFFFFFu) | (std::uint32_t{a} << 24);
}

void KeyedNearestRowPlain(const TransformedRow& row, const void* pAlpha) noexcept
{
    const auto& alpha = *static_cast<const OverlayAlpha*>(pAlpha);
    std::uint64_t x = row.nX;
    std::uint64_t y = row.nY;
    unsigned char* target = row.pTarget;
    for (std::size_t i = 0; i < row.nCount; ++i, target += 4) {
        const std::uint32_t sample = OverlayAlphaPixel(NearestSample(row.pWindow, row.nWindowPitch, x, y), alpha);
        // At alpha 0 the target's bytes are not written at all.
        if ((sample >> 24) != 0)
            StorePixel(target, BlendOver(Premultiply(sample), LoadPixel(target)));
        // Unsigned sums wrap, so a negative step still moves the position back.
        x += static_cast<std::uint64_t>(row.nStepX);
        y += static_cast<std::uint64_t>(row.nStepY);
    }
}

void KeyedNearestRowChunked(const TransformedRow& row, const void* pAlpha) noexcept
{
    const auto& alpha = *static_cast<const OverlayAlpha*>(pAlpha);
    std::uint32_t chunk[kKeyedChunk];
    std::uint64_t x = row.nX;
    std::uint64_t y = row.nY;
    for (std::size_t done = 0; done < row.nCount;) {
        // A run of 600 pixels goes as 256, 256 and 88; x and y run on from one chunk to the next.
        const std::size_t n = std::min(kKeyedChunk, row.nCount - done);
        for (std::size_t i = 0; i < n; ++i) {
            chunk[i] = NearestSample(row.pWindow, row.nWindowPitch, x, y);
            x += static_cast<std::uint64_t>(row.nStepX);
            y += static_cast<std::uint64_t>(row.nStepY);
        }
        KeyChunk(chunk, n, alpha);
        // The chunk as a window of one row, sampled pixel by pixel.
        alpha.m_pKernels->pNearestRow(TransformedRow{chunk, n, 1, n, 0, 0, 65536, 0, row.pTarget + 4 * done, n});
        done += n;
    }
}

void KeyedCopyOverRowPlain(const unsigned char* from, unsigned char* to, std::size_t count,
                           const void* pAlpha) noexcept
{
    const auto& alpha = *static_cast<const OverlayAlpha*>(pAlpha);
    for (std::size_t i = 0; i < count; ++i, from += 4, to += 4) {
        const std::uint32_t source = OverlayAlphaPixel(LoadPixel(from), alpha);
        // CopyOver takes the source as it is, where BlendOver above is given a premultiplied one.
        if ((source >> 24) != 0)
            StorePixel(to, CopyOver(source, LoadPixel(to)));
    }
}

void KeyedCopyOverRowChunked(const unsigned char* from, unsigned char* to, std::size_t count,
                             const void* pAlpha) noexcept
{
    const auto& alpha = *static_cast<const OverlayAlpha*>(pAlpha);
    std::uint32_t chunk[kKeyedChunk];
    for (std::size_t done = 0; done < count;) {
        const std::size_t n = std::min(kKeyedChunk, count - done);
        // KeyChunk writes in place, so it gets a copy and the overlay's own row stays unchanged.
        std::memcpy(chunk, from + 4 * done, 4 * n);
        KeyChunk(chunk, n, alpha);
        alpha.m_pKernels->pCopyOverRow(reinterpret_cast<const unsigned char*>(chunk), to + 4 * done, n);
        done += n;
    }
}

#if defined(ORBEL_KEYED_DRAW_AVX512)
bool KeyedDrawAvx512Supported() noexcept
{
    // All three features must be present; the static asks the processor once and keeps the answer.
    static const bool supported = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                                  __builtin_cpu_supports("avx512vl");
    return supported;
}
#endif

KeyedNearestRowFunction KeyedNearestRowFastest() noexcept
{
#if defined(ORBEL_KEYED_DRAW_AVX512)
    // Widest form first; each test that fails falls through to the next.
    if (KeyedDrawAvx512Supported())
        return KeyedNearestRowAvx512;
#endif
#if defined(ORBEL_KEYED_DRAW_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        return KeyedNearestRowAvx2;
#endif
    // Needs no processor check, so it also serves builds with neither macro.
    return KeyedNearestRowChunked;
}
