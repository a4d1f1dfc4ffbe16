#include "ChromaKeyRow.h"

#include "ChromaKeyRowKernels.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace {

constexpr ChromaKeyRowKernel kKernels[] = {
    {"reference", ChromaKeyRowReference},
#if defined(__SSE2__)
    {"sse2", ChromaKeyRowSse2},
#endif
#if defined(ORBEL_CHROMA_KEY_AVX2)
    {"avx2", ChromaKeyRowAvx2},
#endif
};

// The kernels of the table this processor runs: all but the AVX2 one where it lacks AVX2.
std::size_t UsableKernels() noexcept
{
#if defined(ORBEL_CHROMA_KEY_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 ? std::size(kKernels) : std::size(kKernels) - 1;
#else
    return std::size(kKernels);
#endif
}

// Arithmetic shifts of negative values are defined (C++20) and round toward -infinity.
int32_t ChromaCb(int32_t b, int32_t g, int32_t r) noexcept { return (128 * b - 85 * g - 43 * r) >> 4; }
int32_t ChromaCr(int32_t b, int32_t g, int32_t r) noexcept { return (128 * r - 107 * g - 21 * b) >> 4; }

// 255 (3 s^2 - 2 s^3) for s = a / c, rounded; 0 < a < c <= 2 kChromaKeyBandSteps, so
// every product fits 64 bits.
BYTE Smoothstep(int64_t a, int64_t c) noexcept
{
    const int64_t cube = c * c * c;
    return static_cast<BYTE>((255 * (3 * a * a * c - 2 * a * a * a) + cube / 2) / cube);
}

void FillBand(ChromaKey& key) noexcept
{
    const int32_t span = key.m_nOpaqueFrom - key.m_nKeyedUpTo; // at least 256 * 32^2
    int32_t shift = 0;
    while (((span - 2) >> shift) >= kChromaKeyBandSteps)
        ++shift;
    key.m_nBandShift = shift;
    const int32_t steps = ((span - 2) >> shift) + 1;
    // Entry j stands for the middle of its step: s = (2 j + 1) / (2 steps).
    for (int32_t j = 0; j < steps; ++j)
        key.m_oBand[static_cast<std::size_t>(j)] = Smoothstep(2 * j + 1, 2 * int64_t(steps));
}

} // namespace

ChromaKey MakeChromaKey(int32_t color, int32_t threshold, bool composeAlpha) noexcept
{
    ChromaKey key;
    const int32_t r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    key.m_nKeyCb = ChromaCb(b, g, r);
    key.m_nKeyCr = ChromaCr(b, g, r);
    key.m_bComposeAlpha = composeAlpha;
    const int32_t t = std::clamp(threshold, 0, 255);
    if (t == 255) {
        key.m_nKeyedUpTo = std::numeric_limits<int32_t>::max();
        key.m_nOpaqueFrom = std::numeric_limits<int32_t>::max();
        return key;
    }
    key.m_nKeyedUpTo = 256 * t * t;
    key.m_nOpaqueFrom = 256 * (t + kChromaKeyBand) * (t + kChromaKeyBand);
    FillBand(key);
    return key;
}

void ChromaKeyRowReference(const ChromaKey& key, std::span<const BYTE> source, std::span<BYTE> destination) noexcept
{
    const std::size_t pixels = std::min(source.size(), destination.size()) / 4;
    for (std::size_t i = 0; i < pixels; ++i) {
        const BYTE* s = source.data() + 4 * i;
        BYTE* d = destination.data() + 4 * i;
        const int32_t dCb = ChromaCb(s[0], s[1], s[2]) - key.m_nKeyCb;
        const int32_t dCr = ChromaCr(s[0], s[1], s[2]) - key.m_nKeyCr;
        BYTE alpha = ChromaKeyAlpha(key, dCb * dCb + dCr * dCr);
        if (key.m_bComposeAlpha)
            alpha = std::min(alpha, s[3]);
        const BYTE b = s[0], g = s[1], r = s[2];
        d[0] = b;
        d[1] = g;
        d[2] = r;
        d[3] = alpha;
    }
}

ChromaKeyRowFunction SelectChromaKeyRow() noexcept
{
    // The table runs from the slowest to the fastest.
    return kKernels[UsableKernels() - 1].m_pKey;
}

std::span<const ChromaKeyRowKernel> ChromaKeyRowKernels() noexcept { return {kKernels, UsableKernels()}; }
