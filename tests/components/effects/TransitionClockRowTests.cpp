// The radial transition's row weights: the bisecting fill against the pixel-by-pixel one,
// over widths odd and even, rows above, on and below the middle line, and hands from
// before the start to past the end.
#include "effects/TransitionClockRow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Holds FillClockRow to FillClockRowReference, first over a grid of finite widths, rows and hands,
// then over NaN and infinite ones. Both fills get the same row and hand and write into buffers of
// their own, which are compared whole. No weight is spelled out here, so a mistake shared by both
// fills would pass.
TEST(TransitionClockRow, BisectionGivesThePixelByPixelWeights)
{
    constexpr double kPi = 3.14159265358979323846;
    const std::size_t widths[] = {0, 1, 2, 3, 7, 64, 65, 320, 1921};
    const double rows[] = {-540.5, -100.25, -3.5, -0.5, 0, 0.5, 1, 7.5, 239.5, 1e6};
    const double hands[] = {-0.5,   0,      1e-9, 0.3,    1,      kPi / 2, 2.5,          kPi,
                            4,      3 * kPi / 2, 2 * kPi - 1e-9, 2 * kPi, 2 * kPi + 0.5, 2 * kPi + 1, 7.5};
    std::size_t partial = 0;
    for (std::size_t width : widths)
        for (double dy : rows)
            for (double hand : hands) {
                SCOPED_TRACE(testing::Message() << "width " << width << " dy " << dy << " hand " << hand);
                // 999 lies outside the weights 0 to 256, so a pixel that only one fill writes
                // shows up as a difference.
                std::vector<uint16_t> expected(width, 999), actual(width, 999);
                FillClockRowReference(expected, dy, hand);
                FillClockRow(actual, dy, hand);
                ASSERT_EQ(expected, actual);
                for (uint16_t w : expected)
                    partial += w > 0 && w < 256;
            }
    // Guards the grid itself: if the weights were all 0 or 256, the fills could agree without a
    // partial weight ever being compared.
    EXPECT_GT(partial, 10000u) << "the cases cross the hand's soft band";
}

// A NaN compares false with everything, so a search by comparisons could settle elsewhere than a
// measure of each pixel.
TEST(TransitionClockRow, ANonFiniteHandOrRowIsMeasuredAsTheReferenceDoes)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const struct {
        double m_dDy, m_dHand;
    } cases[] = {{0.5, nan}, {0.5, inf}, {0.5, -inf}, {nan, 2}, {inf, 2}, {-inf, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "dy " << c.m_dDy << " hand " << c.m_dHand);
        std::vector<uint16_t> expected(33, 999), actual(33, 999);
        FillClockRowReference(expected, c.m_dDy, c.m_dHand);
        FillClockRow(actual, c.m_dDy, c.m_dHand);
        EXPECT_EQ(expected, actual);
    }
}

} // namespace
