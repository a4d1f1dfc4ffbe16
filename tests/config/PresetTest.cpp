// The spiral preset: its offsets to the pixel, its window, and what odd documents give.
#include "motion/Preset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using VideoOverlay::Preset;

constexpr int32_t kUntouched = -12345;

struct SpiralCase {
    int32_t begin, end, curls, radius;
    double t;
    int32_t result, dx, dy;
};

void ExpectSpiral(const SpiralCase& c)
{
    SCOPED_TRACE(testing::Message() << "window " << c.begin << " … " << c.end << ", " << c.curls << " curls of "
                                    << c.radius << ", t = " << c.t);
    Preset preset;
    preset.SetSpiral(c.begin, c.end, c.curls, c.radius, 0);
    int32_t dx = kUntouched, dy = kUntouched;
    EXPECT_EQ(preset.Evaluate(c.t, dx, dy), c.result);
    EXPECT_EQ(dx, c.dx);
    EXPECT_EQ(dy, c.dy);
}

} // namespace

TEST(Preset, SpiralOffsetsToThePixel)
{
    const SpiralCase cases[] = {
        {0, 10, 2, 100, 0, 1, 0, 0},
        {0, 10, 2, 100, 1, 1, 5, 3},
        {0, 10, 2, 100, 2.5, 1, 0, 15},
        {0, 10, 2, 100, 5, 1, -31, 0},
        {0, 10, 2, 100, 7.5, 1, 0, -47},
        {0, 10, 2, 100, 10, 1, 63, 0},
        {0, 10, 2, 100, 10.5, 0, kUntouched, kUntouched},
        {0, 10, 2, 100, -1, 0, kUntouched, kUntouched},
        {0, 10, 3, 100, 3, 1, -27, 8},
        {0, 10, 3, 100, 10, 1, -95, 0},
        {0, 10, -2, 100, 10, 1, -63, 0}, // negative curls wind on the other side
    };
    for (const SpiralCase& c : cases)
        ExpectSpiral(c);
}

TEST(Preset, WindowEdgesAndOddValuesGiveDefinedOffsets)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const SpiralCase cases[] = {
        // An empty window never applies.
        {3, 2, 2, 100, 2, 0, kUntouched, kUntouched},
        {3, 2, 2, 100, 2.5, 0, kUntouched, kUntouched},
        {3, 2, 2, 100, 3, 0, kUntouched, kUntouched},
        // A window of one instant applies there and has not begun to wind.
        {4, 4, 2, 100, 4, 1, 0, 0},
        {4, 4, 2, 100, 4.5, 0, kUntouched, kUntouched},
        {0, 10, 2, 100, nan, 0, kUntouched, kUntouched},
        // The window's length and the radius are taken without 32-bit overflow.
        {kMin, kMax, 1, 100, kMax, 1, -31, 0},
        {kMin, kMax, 1, 100, 0, 1, 0, 15},
        {0, 10, 2, 1 << 30, 10, 1, 683565275, 0},
        // Offsets beyond 32 bits saturate.
        {0, 10, 4, kMax, 10, 1, kMax, 0},
    };
    for (const SpiralCase& c : cases)
        ExpectSpiral(c);
}

TEST(Preset, InactiveUntilSetUpAndReplacedByTheNextSpiral)
{
    Preset preset;
    int32_t dx = kUntouched, dy = kUntouched;
    EXPECT_FALSE(preset.IsActive());
    EXPECT_EQ(preset.Evaluate(0.0, dx, dy), 0);
    EXPECT_EQ(dx, kUntouched);
    preset.SetSpiral(0, 10, 2, 100, 1);
    EXPECT_TRUE(preset.IsActive());
    preset.SetSpiral(0, 10, 3, 100, 0);
    EXPECT_EQ(preset.Evaluate(3.0, dx, dy), 1);
    EXPECT_EQ(dx, -27);
    EXPECT_EQ(dy, 8);
}
