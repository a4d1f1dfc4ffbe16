// The shared pixel arithmetic, checked over every value it takes.
#include "kernels/PixelMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace OrbelGdiplus;

TEST(PixelMath, Div255RoundsToNearest)
{
    for (std::uint32_t x = 0; x <= 65535; ++x)
        ASSERT_EQ(Div255(x), static_cast<std::uint32_t>(std::floor(x / 255.0 + 0.5))) << x;
}

TEST(PixelMath, PremultiplyScalesEachColourByAlpha)
{
    for (std::uint32_t a = 0; a < 256; ++a)
        for (std::uint32_t c = 0; c < 256; ++c) {
            const std::uint32_t p = Premultiply((a << 24) | (c << 16) | (c << 8) | (255 - c));
            const auto expected = static_cast<std::uint32_t>(std::floor(c * a / 255.0 + 0.5));
            const auto expectedBlue = static_cast<std::uint32_t>(std::floor((255 - c) * a / 255.0 + 0.5));
            ASSERT_EQ(p, (a << 24) | (expected << 16) | (expected << 8) | expectedBlue) << a << " " << c;
        }
}

// Brought back from premultiplied form within one level, exactly at full alpha.
TEST(PixelMath, UnpremultiplyIsWithinOneLevel)
{
    for (std::uint32_t a = 1; a < 256; ++a)
        for (std::uint32_t c = 0; c <= a; ++c) {
            const std::uint32_t back = (c * kUnpremultiplyFactors[a] + 128) >> 8;
            ASSERT_LT(std::fabs(back - c * 255.0 / a), 1.0) << a << " " << c;
            if (a == 255) {
                ASSERT_EQ(back, c);
            }
        }
}

struct BlendCase {
    std::uint32_t nSample; // premultiplied
    std::uint32_t nTarget;
    std::uint32_t nExpected;
};

TEST(PixelMath, BlendOverTable)
{
    const BlendCase cases[] = {
        {0x00000000, 0x00ABCDEF, 0x00ABCDEF}, // transparent: the target's bytes stay
        {0x00000000, 0x80123456, 0x80123456}, {0xFF102030, 0x80123456, 0xFF102030}, // opaque: replaces
        {0x80400000, 0xFF0000FF, 0xFF40007F},                                       // half red over blue
        {0x80800000, 0x00000000, 0x80FF0000}, // onto transparent: the sample, unpremultiplied
        {0x80800000, 0x800000FF, 0xC0AA0055}, // half over half
    };
    for (const BlendCase& c : cases)
        EXPECT_EQ(BlendOver(c.nSample, c.nTarget), c.nExpected) << std::hex << c.nSample << " over " << c.nTarget;
}

TEST(PixelMath, CopyOverKeepsExactPixels)
{
    EXPECT_EQ(CopyOver(0x00FFFFFF, 0x00ABCDEF), 0x00ABCDEFu);
    EXPECT_EQ(CopyOver(0x12345678, 0x00ABCDEF), 0x12345678u); // onto transparent: exact
    EXPECT_EQ(CopyOver(0xFF345678, 0x80ABCDEF), 0xFF345678u);
    EXPECT_EQ(CopyOver(0x80FF0000, 0xFF0000FF), BlendOver(Premultiply(0x80FF0000), 0xFF0000FF));
}

} // namespace
