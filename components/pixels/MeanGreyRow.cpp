/*
 * Averages each pixel's colours before writing any of its bytes, which is what lets a row be
 * greyed in place.
 */
#include "MeanGreyRow.h"

#include <algorithm>
#include <cstddef>

void MeanGreyRow(std::span<const BYTE> source, std::span<BYTE> out) noexcept
{
    const std::size_t bytes = std::min(source.size(), out.size()) & ~std::size_t(3);
    for (std::size_t i = 0; i < bytes; i += 4) {
        const BYTE grey = static_cast<BYTE>((source[i] + source[i + 1] + source[i + 2] + 1) / 3);
        out[i + 3] = source[i + 3];
        out[i] = out[i + 1] = out[i + 2] = grey;
    }
}
