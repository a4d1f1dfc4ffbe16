// The alpha row kernels against the byte-wise rules on random rows of odd lengths.
#include "raster/PixelRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

TEST(PixelRows, TouchOnlyTheAlphaBytes)
{
    std::mt19937 random(7);
    for (const size_t n : {0u, 1u, 3u, 17u, 1031u}) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> pixels(4 * n + 4), mask(n + 1);
        for (uint8_t& b : pixels)
            b = static_cast<uint8_t>(random());
        for (uint8_t& b : mask)
            b = static_cast<uint8_t>(random());
        const std::vector<uint8_t> start = pixels;
        const uint8_t level = static_cast<uint8_t>(random());

        std::vector<uint8_t> extracted(n + 1, 0xEE);
        ExtractAlphaRow(pixels.data(), extracted.data(), n);
        SetCappedAlphaRow(pixels.data(), mask.data(), 255, n);
        std::vector<uint8_t> capped = pixels;
        CapAlphaRow(capped.data(), level, n);
        std::vector<uint8_t> maskedAndCapped = start;
        SetCappedAlphaRow(maskedAndCapped.data(), mask.data(), level, n);
        std::vector<uint8_t> opaque = start;
        MakeOpaqueRow(opaque.data(), n);

        for (size_t i = 0; i < 4 * n + 4; ++i) {
            const bool alpha = i % 4 == 3 && i < 4 * n;
            EXPECT_EQ(pixels[i], alpha ? mask[i / 4] : start[i]) << i;
            EXPECT_EQ(capped[i], alpha ? std::min(mask[i / 4], level) : start[i]) << i;
            EXPECT_EQ(maskedAndCapped[i], capped[i]) << i;
            EXPECT_EQ(opaque[i], alpha ? 255 : start[i]) << i;
        }
        for (size_t i = 0; i < n; ++i)
            EXPECT_EQ(extracted[i], start[4 * i + 3]);
        EXPECT_EQ(extracted[n], 0xEE) << "nothing written past the row";
    }
}
