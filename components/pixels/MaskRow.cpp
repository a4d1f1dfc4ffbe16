#include "MaskRow.h"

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
    for (std::size_t i = 0; i < count; ++i)
        if (mask[i])
            std::memcpy(target + i * bytesPerSample, source + i * bytesPerSample, bytesPerSample);
}
