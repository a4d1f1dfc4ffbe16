// The mixer's pixel copy between the host's RGBA and the frames' BGRA, against the
// byte-wise definition, over lengths around its blocks of eight pixels, apart and in place.
#include "RgbaRows.h"

#include <gtest/gtest.h>

#include <vector>

TEST(RgbaRows, ExchangesRedAndBlueOfEveryPixelApartAndInPlace)
{
    for (const size_t pixels : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 1000u}) {
        SCOPED_TRACE(pixels);
        // One byte more each side than the pixels, which must stay as they are.
        std::vector<uint8_t> source(pixels * 4 + 2), target(pixels * 4 + 2, 0xEE), expected(pixels * 4 + 2, 0xEE);
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = static_cast<uint8_t>(i * 37 + 11);
        for (size_t p = 0; p < pixels; ++p) {
            const uint8_t* s = &source[1 + p * 4];
            uint8_t* e = &expected[1 + p * 4];
            e[0] = s[2], e[1] = s[1], e[2] = s[0], e[3] = s[3];
        }
        CopySwappingRedBlue(source.data() + 1, target.data() + 1, pixels);
        EXPECT_EQ(target, expected);
        std::vector<uint8_t> inPlace = source;
        CopySwappingRedBlue(inPlace.data() + 1, inPlace.data() + 1, pixels);
        expected.front() = source.front();
        expected.back() = source.back();
        EXPECT_EQ(inPlace, expected);
    }
}
