/*
 * Mixes two rows with a weight worked out anew for each byte from the difference of the pair, and
 * picks the form to run. The reference follows the 16-bit lane arithmetic of the vector forms step
 * by step, floors and saturation included, because they have to give the same bytes.
 */
#include "DifferenceMixRow.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr DifferenceMixKernel kKernels[] = {
    {"reference", DifferenceMixRowReference},
#if defined(__SSE2__)
    {"sse2", DifferenceMixRowSse2},
#endif
#if defined(ORBEL_DIFFERENCE_MIX_AVX2)
    {"avx2", DifferenceMixRowAvx2},
#endif
};

// The forms of the table this processor runs: all but the AVX2 one where it lacks AVX2.
std::size_t UsableKernels() noexcept
{
#if defined(ORBEL_DIFFERENCE_MIX_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    // Dropping one entry is right only while the AVX2 form is last in the table.
    return avx2 ? std::size(kKernels) : std::size(kKernels) - 1;
#else
    return std::size(kKernels);
#endif
}

// The shift floors negative products too, as the vector mulhi does: -1 * 1 gives -1, not 0.
int32_t MulHigh(int32_t x, int32_t y) noexcept { return (x * y) >> 16; }
int32_t AddHeld(int32_t x, int32_t y) noexcept { return std::clamp(x + y, -32768, 32767); }

uint32_t WeightOfDifference(uint32_t d, const DifferenceWeights& weights) noexcept
{
    // At most 255 << 7 = 32640, which still fits a signed 16-bit lane.
    const int32_t t = static_cast<int32_t>(d << 7);
    const int32_t slope = AddHeld(weights.m_nLinear, MulHigh(t, weights.m_nSquare));
    // With base 0, linear 16384, square 0 and d = 128: t = 16384, the product's high half is 4096,
    // and (4096 + 32) >> 6 = 64, a quarter of the second row.
    const int32_t sum = AddHeld(AddHeld(weights.m_nBase, MulHigh(t, slope)), 32);
    return static_cast<uint32_t>(std::clamp(sum >> 6, 0, 256));
}

} // namespace

void DifferenceMixRowReference(std::span<const BYTE> a, std::span<const BYTE> b, const DifferenceWeights& weights,
                               std::span<BYTE> out) noexcept
{
    const std::size_t bytes = std::min({a.size(), b.size(), out.size()}) & ~std::size_t(3);
    for (std::size_t i = 0; i < bytes; ++i) {
        const uint32_t x = a[i], y = b[i];
        // The larger byte comes first because the subtraction is unsigned and would wrap.
        const uint32_t w = WeightOfDifference(x > y ? x - y : y - x, weights);
        out[i] = static_cast<BYTE>((x * (256 - w) + y * w + 128) >> 8);
    }
}

std::span<const DifferenceMixKernel> DifferenceMixKernels() noexcept { return {kKernels, UsableKernels()}; }

const DifferenceMixKernel& SelectDifferenceMix() noexcept
{
    // The last usable form of the table is the fastest.
    return kKernels[UsableKernels() - 1];
}
