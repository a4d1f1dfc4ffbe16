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

constexpr double kUntouched = -12345.0;

} // namespace

TEST(PathEvaluation, MovePathInterpolatesInsideHalfOpenIntervals)
{
    VideoOverlay::MovePath path;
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
        EXPECT_NEAR(x, c.x, 1e-9);
        EXPECT_NEAR(y, c.y, 1e-9);
    }
}
