#include "BlendRow.h"

#include "BlendRowKernels.h"

#include <algorithm>
#include <cstddef>

namespace {

BYTE BlendChannel(unsigned overlay, unsigned destination, unsigned alpha) noexcept
{
    return static_cast<BYTE>((overlay * alpha + destination * (255 - alpha) + 127) / 255);
}

constexpr BlendRowKernel kKernels[] = {
    {"reference", BlendRowReference},
#if defined(ORBEL_HAVE_SSE2)
    {"sse2", BlendRowSse2},
#endif
#if defined(ORBEL_HAVE_BLEND_AVX2)
    {"avx2", BlendRowAvx2},
#endif
#if defined(ORBEL_HAVE_BLEND_AVX512)
    {"avx512", BlendRowAvx512},
#endif
};

// The kernels of the table this processor runs: the leading ones up to the widest
// instruction set it has.
std::size_t UsableKernels() noexcept
{
#if defined(ORBEL_HAVE_BLEND_AVX512)
    static const std::size_t usable = [] {
        if (!__builtin_cpu_supports("avx2"))
            return std::size(kKernels) - 2;
        const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
        return avx512 ? std::size(kKernels) : std::size(kKernels) - 1;
    }();
    return usable;
#else
    return std::size(kKernels);
#endif
}

} // namespace

void BlendRowReference(std::span<BYTE> destination, std::span<const BYTE> overlay) noexcept
{
    const std::size_t pixels = std::min(destination.size(), overlay.size()) / 4;
    for (std::size_t i = 0; i < pixels; ++i) {
        BYTE* d = destination.data() + 4 * i;
        const BYTE* s = overlay.data() + 4 * i;
        const unsigned alpha = s[3];
        d[0] = BlendChannel(s[0], d[0], alpha);
        d[1] = BlendChannel(s[1], d[1], alpha);
        d[2] = BlendChannel(s[2], d[2], alpha);
        d[3] = BlendChannel(255, d[3], alpha);
    }
}

BlendRowFunction SelectBlendRow() noexcept
{
    // The table runs from the slowest to the fastest; SSE2 is the baseline of every target
    // this library is built for.
    return kKernels[UsableKernels() - 1].m_pBlend;
}

std::span<const BlendRowKernel> BlendRowKernels() noexcept { return {kKernels, UsableKernels()}; }
