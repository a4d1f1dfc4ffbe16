// The alpha row kernels against the byte-wise rules on random rows of odd lengths.
#include "raster/PixelRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

// The fixed seed makes each run use the same bytes, so a failure can be repeated. The row
// functions are checked against the per-byte rule in the loop at the end, including the bytes that
// lie past the row.
TEST(PixelRows, TouchOnlyTheAlphaBytes)
{
    std::mt19937 random(7);
    for (const size_t n : {0u, 1u, 3u, 17u, 1031u}) {
        SCOPED_TRACE(n);
        // One pixel and one mask byte more than the row needs: they expose a write past the end
        // and keep data() valid for a count of 0.
        std::vector<uint8_t> pixels(4 * n + 4), mask(n + 1);
        for (uint8_t& b : pixels)
            b = static_cast<uint8_t>(random());
        for (uint8_t& b : mask)
            b = static_cast<uint8_t>(random());
        const std::vector<uint8_t> start = pixels;
        const uint8_t level = static_cast<uint8_t>(random());

        std::vector<uint8_t> extracted(n + 1, 0xEE);
        ExtractAlphaRow(pixels.data(), extracted.data(), n);
        // A level of 255 caps nothing, so this puts the mask into the alpha bytes unchanged;
        // CapAlphaRow then lowers them on a copy.
        SetCappedAlphaRow(pixels.data(), mask.data(), 255, n);
        std::vector<uint8_t> capped = pixels;
        CapAlphaRow(capped.data(), level, n);
        std::vector<uint8_t> maskedAndCapped = start;
        // Mask and cap in a single call must equal the two separate steps: a mask byte of 200
        // under a level of 90 gives 90 either way.
        SetCappedAlphaRow(maskedAndCapped.data(), mask.data(), level, n);
        std::vector<uint8_t> opaque = start;
        MakeOpaqueRow(opaque.data(), n);

        for (size_t i = 0; i < 4 * n + 4; ++i) {
            // The second condition leaves out the spare pixel: with n = 1 byte 3 is alpha, while
            // byte 7 must keep its starting value.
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

// The copy that tells opacity, over rows of every length around the vector width, at every
// misalignment, with one pixel not opaque anywhere or none.
TEST(PixelRows, CopyTellsWhetherEveryPixelIsOpaque)
{
    std::mt19937 random(11);
    for (const size_t n : {0u, 1u, 3u, 4u, 5u, 8u, 15u, 16u, 17u, 1031u})
        for (size_t shift = 0; shift < 4; ++shift)
            for (const long notOpaque : {-1L, 0L, static_cast<long>(n) - 1, static_cast<long>(n / 2)}) {
                SCOPED_TRACE(testing::Message() << "count " << n << ", shift " << shift << ", not opaque " << notOpaque);
                // An empty row has no pixel to make transparent; its -1 cases stay and expect
                // true.
                if (n == 0 && notOpaque >= 0)
                    continue;
                // The target has four guard bytes of 0xEE before the row and four after it.
                std::vector<uint8_t> from(4 * n + shift), to(4 * n + 8, 0xEE);
                for (uint8_t& b : from)
                    b = static_cast<uint8_t>(random());
                for (size_t i = 0; i < n; ++i)
                    from[shift + 4 * i + 3] = 255;
                // The remainder is 0 to 254, so the chosen pixel can never turn out opaque by
                // chance.
                if (notOpaque >= 0)
                    from[shift + 4 * static_cast<size_t>(notOpaque) + 3] = static_cast<uint8_t>(random() % 255);
                EXPECT_EQ(CopyRowTellingOpaque(from.data() + shift, to.data() + 4, n), notOpaque < 0);
                EXPECT_TRUE(std::equal(from.begin() + shift, from.end(), to.begin() + 4));
                EXPECT_TRUE(std::all_of(to.begin(), to.begin() + 4, [](uint8_t b) { return b == 0xEE; }));
                EXPECT_TRUE(std::all_of(to.end() - 4, to.end(), [](uint8_t b) { return b == 0xEE; }))
                    << "nothing written past the row";
            }
}
