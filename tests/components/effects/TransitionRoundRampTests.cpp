// The circles' row weights: the two-pixel SSE2 fill against the pixel-by-pixel one, over
// widths odd and even, rows on and off the middle line, and the ramps of the opening and
// closing circles from start to end, besides flat and non-finite ones.
#include "effects/TransitionRoundRamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

TEST(TransitionRoundRamp, TheFastFillGivesThePixelByPixelWeights)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const std::size_t widths[] = {0, 1, 2, 3, 4, 5, 64, 321, 1920};
    const double rows[] = {-540.5, -100.5, -0.5, 0, 0.5, 3, 239.5, 1e9, nan};
    struct Ramp {
        double m_dOffset, m_dSlope;
    };
    std::vector<Ramp> ramps = {{0.5, 0}, {0, 0}, {nan, -0.01}, {0.3, nan}, {0.2, inf}, {2, -1e-3}, {-1, 1e-3}};
    const double halfDiagonal = std::sqrt(1920.0 * 1920 + 1080.0 * 1080) / 2;
    for (double p = 0; p <= 1.0001; p += 0.0625) {
        ramps.push_back({3 * p - 0.5, -1 / halfDiagonal});
        ramps.push_back({3 * p - 1.5, 1 / halfDiagonal});
        ramps.push_back({3 * p - 0.5, -1 / 200.0});
        ramps.push_back({3 * p - 1.5, 1 / 200.0});
    }
    std::size_t climbing = 0;
    for (std::size_t width : widths)
        for (double dy : rows)
            for (const Ramp& ramp : ramps) {
                SCOPED_TRACE(testing::Message() << "width " << width << " dy " << dy << " offset " << ramp.m_dOffset
                                                << " slope " << ramp.m_dSlope);
                std::vector<uint16_t> expected(width, 999), actual(width, 999);
                FillRoundRampReference(expected, dy, width / 2.0, ramp.m_dOffset, ramp.m_dSlope);
                FillRoundRamp(actual, dy, width / 2.0, ramp.m_dOffset, ramp.m_dSlope);
                ASSERT_EQ(expected, actual);
                for (uint16_t w : expected)
                    climbing += w > 0 && w < 256;
            }
    EXPECT_GT(climbing, 100000u) << "the cases cross the soft edge";
}

} // namespace
