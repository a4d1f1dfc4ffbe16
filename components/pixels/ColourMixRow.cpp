/*
 * Mixes two BGRA rows and one plain colour byte by byte with weights that sum to 256, and lists
 * the forms of that mix with the fastest last.
 */
#include "ColourMixRow.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr ColourMixKernel kKernels[] = {
    {"reference", ColourMixRowReference},
#if defined(__SSE2__)
    {"sse2", ColourMixRowSse2},
#endif
};

} // namespace

void ColourMixRowReference(std::span<const BYTE> a, std::span<const BYTE> b, const ColourMix& mix,
                           std::span<BYTE> out) noexcept
{
    const std::size_t bytes = std::min({a.size(), b.size(), out.size()}) & ~std::size_t(3);
    const HeldColourWeights w = HoldColourWeights(mix);
    // i % 4 picks the colour's channel, so a row has to start on a whole pixel. Weights 128, 64,
    // 64 on bytes 200, 100, 0 give (25600 + 6400 + 0 + 128) >> 8 = 125.
    for (std::size_t i = 0; i < bytes; ++i)
        out[i] = static_cast<BYTE>((a[i] * w.m_nFirst + b[i] * w.m_nSecond + mix.m_nColour[i % 4] * w.m_nColour + 128) >> 8);
}

std::span<const ColourMixKernel> ColourMixKernels() noexcept { return kKernels; }

const ColourMixKernel& SelectColourMix() noexcept
{
    // SSE2 is the baseline of every target; the last form of the table is the fastest.
    return std::end(kKernels)[-1];
}
