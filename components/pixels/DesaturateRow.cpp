/*
 * Moves the colours of each BGRA pixel toward their mean by one weight, and lists the forms of
 * that mix with the fastest last.
 */
#include "DesaturateRow.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr DesaturateKernel kKernels[] = {
    {"reference", DesaturateRowReference},
#if defined(__SSE2__)
    {"sse2", DesaturateRowSse2},
#endif
};

} // namespace

void DesaturateRowReference(std::span<const BYTE> source, int32_t weight, std::span<BYTE> out) noexcept
{
    const std::size_t bytes = std::min(source.size(), out.size()) & ~std::size_t(3);
    const uint32_t w = static_cast<uint32_t>(std::clamp(weight, 0, 256));
    for (std::size_t i = 0; i < bytes; i += 4) {
        // The 1 rounds the mean to nearest: a sum of 61 gives 20, a sum of 62 gives 21. The grey
        // is taken before any colour is written, since out may be the source itself.
        const uint32_t grey = (source[i] + source[i + 1] + source[i + 2] + 1u) / 3;
        for (std::size_t c = 0; c < 3; ++c)
            out[i + c] = static_cast<BYTE>((source[i + c] * (256 - w) + grey * w + 128) >> 8);
        out[i + 3] = source[i + 3];
    }
}

std::span<const DesaturateKernel> DesaturateKernels() noexcept { return kKernels; }

const DesaturateKernel& SelectDesaturate() noexcept
{
    // SSE2 is the baseline of every target; the last form of the table is the fastest.
    return std::end(kKernels)[-1];
}
