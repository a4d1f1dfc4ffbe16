#include "MaskRow.h"

#include "CopyMaskedBytes.h"

#include <cstdint>
#include <cstring>

void AlphaMaskRow(const BYTE* bgra, BYTE* mask, std::size_t width) noexcept
{
    for (std::size_t i = 0; i < width; ++i)
        mask[i] = bgra[4 * i + 3] != 0;
}

void PairMaskRow(const BYTE* mask0, const BYTE* mask1, BYTE* pairs, std::size_t width) noexcept
{
    for (std::size_t j = 0; 2 * j < width; ++j) {
        const std::size_t second = 2 * j + 1 < width ? 2 * j + 1 : 2 * j;
        pairs[j] = (mask0[2 * j] | mask0[second] | mask1[2 * j] | mask1[second]) != 0;
    }
}

void CopyMaskedRow(const BYTE* source, BYTE* target, const BYTE* mask, std::size_t count,
                   std::size_t bytesPerSample) noexcept
{
    if (bytesPerSample == 1) {
        SelectCopyMaskedBytes()(source, target, mask, count);
        return;
    }
    for (std::size_t i = 0; i < count; ++i)
        if (mask[i])
            std::memcpy(target + i * bytesPerSample, source + i * bytesPerSample, bytesPerSample);
}

namespace {

constexpr std::uint64_t kPairAlpha = 0xFF000000FF000000ull;

// Whether pixels i and i + 1 of the row are both fully transparent.
bool PairTransparent(const BYTE* bgra, std::size_t i) noexcept
{
    std::uint64_t pair = 0;
    std::memcpy(&pair, bgra + 4 * i, 8);
    return (pair & kPairAlpha) == 0;
}

} // namespace

void VisibleSpan(const BYTE* bgra, std::size_t width, std::size_t& first, std::size_t& end) noexcept
{
    // Two pixels a step over the transparent ends, then one.
    std::size_t left = 0;
    while (left + 2 <= width && PairTransparent(bgra, left))
        left += 2;
    while (left < width && bgra[4 * left + 3] == 0)
        ++left;
    std::size_t right = width;
    while (right >= left + 2 && PairTransparent(bgra, right - 2))
        right -= 2;
    while (right > left && bgra[4 * (right - 1) + 3] == 0)
        --right;
    first = left;
    end = right;
}
