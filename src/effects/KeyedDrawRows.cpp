#include "effects/KeyedDrawRows.h"

#include "kernels/PixelMath.h"
#include "kernels/Sampling.h"
#include "pixels/ChromaKeyPixel.h"

#include <algorithm>

using OrbelGdiplus::BlendOver;
using OrbelGdiplus::CopyOver;
using OrbelGdiplus::LoadPixel;
using OrbelGdiplus::NearestSample;
using OrbelGdiplus::Premultiply;
using OrbelGdiplus::StorePixel;
using OrbelGdiplus::TransformedRow;

std::uint32_t OverlayAlphaPixel(std::uint32_t argb, const OverlayAlpha& alpha) noexcept
{
    auto a = static_cast<BYTE>(argb >> 24);
    if (alpha.m_bKeyed)
        a = ChromaKeyPixelAlpha(alpha.m_oKey, static_cast<BYTE>(argb), static_cast<BYTE>(argb >> 8),
                                static_cast<BYTE>(argb >> 16), a);
    a = std::min(a, alpha.m_nLevel);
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
        if ((sample >> 24) != 0)
            StorePixel(target, BlendOver(Premultiply(sample), LoadPixel(target)));
        x += static_cast<std::uint64_t>(row.nStepX);
        y += static_cast<std::uint64_t>(row.nStepY);
    }
}

void KeyedCopyOverRowPlain(const unsigned char* from, unsigned char* to, std::size_t count,
                           const void* pAlpha) noexcept
{
    const auto& alpha = *static_cast<const OverlayAlpha*>(pAlpha);
    for (std::size_t i = 0; i < count; ++i, from += 4, to += 4) {
        const std::uint32_t source = OverlayAlphaPixel(LoadPixel(from), alpha);
        if ((source >> 24) != 0)
            StorePixel(to, CopyOver(source, LoadPixel(to)));
    }
}
