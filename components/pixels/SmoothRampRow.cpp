/*
 * Holds the scalar form of the ramp, which also finishes the SSE2 form's last pixels, and the
 * table from which a form is picked.
 */
#include "SmoothRampRow.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr SmoothRampKernel kKernels[] = {
    {"reference", SmoothRampRowReference},
#if defined(__SSE2__)
    {"sse2", SmoothRampRowSse2},
#endif
};

} // namespace

void SmoothRampRowReference(int32_t first, int32_t slope, std::span<uint16_t> weights) noexcept
{
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const int32_t v = first + slope * static_cast<int32_t>(i);
        // t is at most 65472, so t * t below still fits 32 unsigned bits.
        const uint32_t t = static_cast<uint32_t>(std::clamp(v >> 14, 0, 1023)) << 6;
        const uint32_t t2 = (t * t) >> 16, t3 = (t2 * t) >> 16;
        // At level 512, t2 is 16384 and t3 8192, giving 64 + 64 = 128.
        weights[i] = static_cast<uint16_t>((t2 >> 8) + (((t2 & 255) + 2 * (t2 - t3)) >> 8));
    }
}

std::span<const SmoothRampKernel> SmoothRampKernels() noexcept { return kKernels; }

const SmoothRampKernel& SelectSmoothRamp() noexcept
{
    // SSE2 is the baseline of every target; the last form of the table is the fastest.
    return std::end(kKernels)[-1];
}
