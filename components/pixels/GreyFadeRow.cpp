/*
 * Defines the fade through grey one pixel at a time and picks the form callers run. Raw weights
 * are first held so that they sum to 256, which keeps each sum within a byte after the shift.
 */
#include "GreyFadeRow.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr GreyFadeKernel kKernels[] = {
    {"reference", GreyFadeRowReference},
#if defined(__SSE2__)
    {"sse2", GreyFadeRowSse2},
#endif
};

uint32_t Grey(const BYTE* pixel) noexcept { return (pixel[0] + pixel[1] + pixel[2] + 1u) / 3; }

} // namespace

HeldGreyFadeWeights HoldGreyFadeWeights(const GreyFadeWeights& weights) noexcept
{
    // Each upper bound is what the earlier weights left, so it cannot fall below zero: 200, 100,
    // 50 become 200, 56, 0 and a rest of 0.
    const int32_t first = std::clamp(weights.m_nFirst, 0, 256);
    const int32_t firstGrey = std::clamp(weights.m_nFirstGrey, 0, 256 - first);
    const int32_t second = std::clamp(weights.m_nSecond, 0, 256 - first - firstGrey);
    return {uint32_t(first), uint32_t(firstGrey), uint32_t(second), uint32_t(256 - first - firstGrey - second)};
}

void GreyFadeRowReference(std::span<const BYTE> a, std::span<const BYTE> b, const GreyFadeWeights& weights,
                          std::span<BYTE> out) noexcept
{
    const std::size_t bytes = std::min({a.size(), b.size(), out.size()}) & ~std::size_t(3);
    const HeldGreyFadeWeights w = HoldGreyFadeWeights(weights);
    for (std::size_t i = 0; i < bytes; i += 4) {
        // Both greys are taken before the pixel is written; with out over a or b, a later read
        // would mix in finished bytes.
        const uint32_t greyA = Grey(&a[i]), greyB = Grey(&b[i]);
        const uint32_t alpha = (a[i + 3] * (w.m_nFirst + w.m_nFirstGrey) + b[i + 3] * (w.m_nSecond + w.m_nSecondGrey) + 128) >> 8;
        for (std::size_t c = 0; c < 3; ++c)
            out[i + c] = static_cast<BYTE>(
                (a[i + c] * w.m_nFirst + greyA * w.m_nFirstGrey + b[i + c] * w.m_nSecond + greyB * w.m_nSecondGrey + 128) >>
                8);
        out[i + 3] = static_cast<BYTE>(alpha);
    }
}

std::span<const GreyFadeKernel> GreyFadeKernels() noexcept { return kKernels; }

// Relies on the table's order: a form added to kKernels must go last to be chosen.
const GreyFadeKernel& SelectGreyFade() noexcept
{
    // SSE2 is the baseline of every target; the last form of the table is the fastest.
    return std::end(kKernels)[-1];
}
