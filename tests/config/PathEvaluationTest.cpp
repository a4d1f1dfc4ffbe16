// Evaluation of the keyframe paths: exact keys, half-open intervals, and what each path
// leaves alone where it has no value.
#include "effects/RotatePath.h"
#include "effects/ScalePath.h"
#include "motion/CubicBezierCurvePath.h"
#include "motion/MovePath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Put into the outputs before a call. No case expects it as a computed result, so finding it
// afterwards shows that Evaluate wrote nothing.
constexpr double kUntouched = -12345.0;

} // namespace

TEST(PathEvaluation, MovePathInterpolatesInsideHalfOpenIntervals)
{
    VideoOverlay::MovePath path;
    // The keys lie at times 0, 10, 10 and 20. At 2.5 a quarter of the first interval has passed,
    // so x = 100 + 0.25 * 200 = 150. At 15 the interval starts from the second key of time 10, so
    // x = 500 - 0.5 * 500 = 250. Time 20 ends the last interval and belongs to none.
    path.Parse("0 100 100 10 300 100 10 500 500 20 0 0");
    struct Case {
        double t, x, y;
    };
    const Case cases[] = {
        {0, 100, 100},  {5, 200, 100},  {2.5, 150, 100},
        {10, 300, 100}, // equal times: the first supplies the exact time
        {15, 250, 250}, {20, kUntouched, kUntouched}, {-1, kUntouched, kUntouched},
        {25, kUntouched, kUntouched}, {std::nan(""), kUntouched, kUntouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        // Set afresh for each case, or a result from the case before could pass for an untouched
        // value.
        double x = kUntouched, y = kUntouched;
        path.Evaluate(c.t, x, y);
        EXPECT_DOUBLE_EQ(x, c.x);
        EXPECT_DOUBLE_EQ(y, c.y);
    }
    VideoOverlay::MovePath single;
    single.Parse("0 5 5");
    double x = kUntouched, y = kUntouched;
    single.Evaluate(0, x, y);
    EXPECT_EQ(x, kUntouched) << "a single keyframe never moves the centre";
}

TEST(PathEvaluation, ScalePathKeepsTheFactorOutsideItsKeys)
{
    VideoOverlay::ScalePath path;
    path.Parse("0 1 5 0.5 10 2");
    struct Case {
        double t, factor;
    };
    // At 2.5 the factor is halfway from 1 to 0.5, so 0.75. At 7.5 it is halfway from 0.5 to 2, so
    // 1.25. The last key's own time gives no value.
    const Case cases[] = {{0, 1}, {2.5, 0.75}, {5, 0.5}, {7.5, 1.25}, {10, kUntouched}, {-3, kUntouched}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        double factor = kUntouched;
        path.Evaluate(c.t, factor);
        EXPECT_DOUBLE_EQ(factor, c.factor);
    }
}

TEST(PathEvaluation, RotatePathTurnsTheShortWay)
{
    struct Case {
        const char* units;
        double t, angle;
    };
    // From 350 to 10 the short way is +20, so half the time gives 360, which is not wrapped to 0.
    // From 0 to 190 it is -170, giving -85 halfway. A half turn follows the sign of the plain
    // difference, so both 0 to 180 and 180 to 0 pass through 90. Unlike the other paths, this one
    // returns its angle, and it is 0 where no interval applies.
    const Case cases[] = {
        {"0 350 10 10", 5, 360},   {"0 350 10 10", 2.5, 355}, {"0 10 10 350", 5, 0},
        {"0 10 10 350", 10, 0},    {"0 0 10 180", 5, 90},     {"0 180 10 0", 5, 90},
        {"0 0 10 190", 5, -85},    {"0 45 10 45", 7, 45},     {"0 45", 0, 0},
        {"0 0 10 90", -1, 0},      {"0 30 10 90", 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.units << " at " << c.t);
        VideoOverlay::CRotatePath path;
        path.Parse(c.units);
        EXPECT_DOUBLE_EQ(path.Evaluate(c.t), c.angle);
    }
}

TEST(PathEvaluation, BezierGivesTheCurvePointAndSharesJoints)
{
    VideoOverlay::CubicBezierCurvePath path;
    // Two segments need 3 * 2 + 1 = 7 points, because the fourth point ends the first curve and
    // starts the second. At 1.5 the second curve gives x = (90 + 3 * 120 + 3 * 150 + 180) / 8 =
    // 135.
    ASSERT_TRUE(path.Parse("0 1 2", "0 0 30 0 60 90 90 90 120 90 150 0 180 0"));
    struct Case {
        double t, x, y;
    };
    const Case cases[] = {
        {0, 0, 0},
        {0.5, 45, 45}, // s = u = 0.5: (0 + 3 * 30 + 3 * 60 + 90) / 8, (3 * 90 + 90) / 8
        {1, 90, 90},
        {1.5, 135, 45},
        {2, kUntouched, kUntouched},
        {-0.5, kUntouched, kUntouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        double x = kUntouched, y = kUntouched;
        path.Evaluate(c.t, x, y);
        // The weighted sum of four points may round, so the result is compared within a small
        // tolerance.
        EXPECT_NEAR(x, c.x, 1e-9);
        EXPECT_NEAR(y, c.y, 1e-9);
    }
}

TEST(PathEvaluation, MovePathEdgeCases)
{
    struct Case {
        const char* path;
        double t, x, y;
    };
    // With two keys at time 0, the first supplies the value at 0 itself, while later times start
    // from the second: at 2 x is halfway from 100 to 200, so 150.
    const Case cases[] = {
        {"0 100 200 10 300 400", 5, 200, 300},
        {"0 100 200 10 300 400", 0, 100, 200},
        {"0 100 200 10 300 400", 2.5, 150, 250},
        {"0 100 200 10 300 400", 10, kUntouched, kUntouched},
        {"0 100 200 10 300 400", 12, kUntouched, kUntouched},
        {"0 100 200 10 300 400", -1, kUntouched, kUntouched},
        {"3 50 60", 3, kUntouched, kUntouched},
        {"0 0 0 0 100 100 4 200 200", 0, 0, 0},
        {"0 0 0 0 100 100 4 200 200", 2, 150, 150},
        {"10 0 0 0 100 100", 10, 0, 0}, // falling times: only the exact first key
        {"10 0 0 0 100 100", 5, kUntouched, kUntouched},
        {"10 0 0 0 100 100", 0, kUntouched, kUntouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << " at " << c.t);
        VideoOverlay::MovePath path;
        path.Parse(c.path);
        double x = kUntouched, y = kUntouched;
        path.Evaluate(c.t, x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

TEST(PathEvaluation, BezierEdgeCases)
{
    struct Case {
        const char* time;
        const char* points;
        double t, x, y;
    };
    // At 2.5 of 10, s = 0.25 and u = 0.75, so x = 100 * (3 * u * u * s + 3 * u * s * s) = 42.1875
    // + 14.0625 = 56.25.
    const char* const square = "0 0 100 0 100 100 0 100";
    // The points are evenly spaced, so the curve runs at constant speed and the expected values
    // can be read off directly: halfway from 30 to 60 is 45.
    const char* const seven = "0 1 10 11 20 21 30 31 40 41 50 51 60 61";
    const Case cases[] = {
        {"0 10", square, 0, 0, 0},
        {"0 10", square, 2.5, 56.25, 15.625},
        {"0 10", square, 5, 75, 50},
        {"0 10", square, 7.5, 56.25, 84.375},
        {"0 10", square, 10, kUntouched, kUntouched},
        {"0 10", square, -1, kUntouched, kUntouched},
        {"0 1 2", seven, 1, 30, 31}, // the joint Q3 exactly
        {"0 1 2", "0 1 10 11 20 21 30 31 40 41 50 51 60 61 70 71 80 81 90 91", 1.5, 45, 46},
        {"5 5", square, 5, 0, 0},
        {"5 5", square, 5.5, kUntouched, kUntouched},
        {"10 0", square, 10, 0, 0},
        {"10 0", square, 5, kUntouched, kUntouched},
        {"10 0", square, 0, kUntouched, kUntouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Time \"" << c.time << "\", Points \"" << c.points << "\" at " << c.t);
        VideoOverlay::CubicBezierCurvePath path;
        ASSERT_TRUE(path.Parse(c.time, c.points));
        double x = kUntouched, y = kUntouched;
        path.Evaluate(c.t, x, y);
        EXPECT_NEAR(x, c.x, 1e-9);
        EXPECT_NEAR(y, c.y, 1e-9);
    }
}

TEST(PathEvaluation, ScaleFactorKeepsTheLastSuccessfulValue)
{
    VideoOverlay::ScalePath path;
    path.Parse("0 1 10 2");
    // Declared outside the loop on purpose: the value from time 5 has to survive the calls at 10
    // and 20, which find no interval and leave it at 1.5.
    double factor = 1.0;
    const double times[] = {0, 5, 10, 20};
    const double factors[] = {1.0, 1.5, 1.5, 1.5};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(times[i]);
        path.Evaluate(times[i], factor);
        EXPECT_DOUBLE_EQ(factor, factors[i]);
    }
    VideoOverlay::ScalePath single;
    single.Parse("3 0.5");
    // A single key forms no interval, so even its own time, 3, leaves the factor alone.
    for (double t : {0.0, 3.0, 5.0}) {
        factor = 1.0;
        single.Evaluate(t, factor);
        EXPECT_EQ(factor, 1.0);
    }
}
