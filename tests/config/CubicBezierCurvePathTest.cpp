/*
 * Checks how CubicBezierCurvePath::Parse joins a text of times and a text of points into curve
 * segments. Results are flattened into arrays of ten numbers, so whole segment lists can be
 * compared with literals. The tests cover well-formed and short input, parsing again into a path
 * that already holds segments, and very long texts.
 */
#include "motion/CubicBezierCurvePath.h"

#include "PathText.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using VideoOverlay::BezierSegment;
using VideoOverlay::CubicBezierCurvePath;
// start time, end time, P0 x, P0 y, P1 x, P1 y, P2 x, P2 y, P3 x, P3 y
using Segment = std::array<double, 10>;

// The fields must be listed in the order given at Segment, because the comparison goes by
// position. Exact equality of doubles works here since the inputs are small whole numbers.
std::vector<Segment> Segments(const CubicBezierCurvePath& path)
{
    std::vector<Segment> segments;
    for (const BezierSegment& s : path.Segments())
        segments.push_back({s.m_dStartTime, s.m_dEndTime, s.m_dP0X, s.m_dP0Y, s.m_dP1X, s.m_dP1Y, s.m_dP2X,
                            s.m_dP2Y, s.m_dP3X, s.m_dP3Y});
    return segments;
}

// Seven points Q0 … Q6 with Qi = (10 i, 10 i + 1).
const std::string kSevenPoints = "0 1 10 11 20 21 30 31 40 41 50 51 60 61";
// Segment i runs from time i to time i + 1 and uses points Q(3i) to Q(3i + 3). Here that is Q0 to
// Q3, and the next segment starts again at Q3.
const Segment kFirstOfTwo = {0, 1, 0, 1, 10, 11, 20, 21, 30, 31};
const Segment kSecondOfTwo = {1, 2, 30, 31, 40, 41, 50, 51, 60, 61};

// An expected true does not promise a segment for every pair of times; the expected list tells how
// many were kept.
struct BezierCase {
    const char* name;
    std::string time;
    std::string points;
    bool result;
    std::vector<Segment> expected;
};

TEST(CubicBezierCurvePath, ParseJoinsTimesAndPoints)
{
    // N times ask for N - 1 segments and 3(N - 1) + 1 points, so "0 1 2" needs seven points. Five
    // points still complete the first segment and Parse succeeds, while three complete none and it
    // fails. Times are taken in text order, so equal and falling pairs stay as written.
    const BezierCase cases[] = {
        {"two segments share Q3", "0 1 2", kSevenPoints, true, {kFirstOfTwo, kSecondOfTwo}},
        {"trailing spaces after the times", "0 1 2  ", kSevenPoints, true, {kFirstOfTwo, kSecondOfTwo}},
        {"spaces around the points", "0 1 2", "  " + kSevenPoints + "   ", true, {kFirstOfTwo, kSecondOfTwo}},
        {"points beyond those needed", "0 1 2", kSevenPoints + " 70 71 80 81 90 91", true,
         {kFirstOfTwo, kSecondOfTwo}},
        {"a lone last x is (x, 0)", "0 10", "1 2 3 4 5 6 7", true, {{0, 10, 1, 2, 3, 4, 5, 6, 7, 0}}},
        {"equal times", "5 5", "1 1 2 2 3 3 4 4", true, {{5, 5, 1, 1, 2, 2, 3, 3, 4, 4}}},
        {"falling times", "10 0", "1 1 2 2 3 3 4 4", true, {{10, 0, 1, 1, 2, 2, 3, 3, 4, 4}}},
        {"a single time", "5", kSevenPoints, false, {}},
        {"times of spaces only", "   ", kSevenPoints, false, {}},
        {"points of spaces only", "0 1 2", "   ", false, {}},
        // Too few points: only the segments whose four points exist are kept.
        {"five points for two segments", "0 1 2", "0 1 10 11 20 21 30 31 40 41", true, {kFirstOfTwo}},
        {"a lone last x completes the seventh point", "0 1 2", "0 1 10 11 20 21 30 31 40 41 50 51 60", true,
         {kFirstOfTwo, {1, 2, 30, 31, 40, 41, 50, 51, 60, 0}}},
        {"three points for one segment", "0 10", "1 2 3 4 5 6", false, {}},
        {"the values 1 2 3 only", "0 10", "1 2 3", false, {}},
    };
    for (const BezierCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": Time \"" + c.time + "\", Points \"" + c.points + "\"");
        // A new path for each case keeps segments of an earlier case out of the comparison.
        CubicBezierCurvePath path;
        EXPECT_EQ(path.Parse(c.time, c.points), c.result);
        EXPECT_EQ(Segments(path), c.expected);
    }
}

TEST(CubicBezierCurvePath, ParseReplacesThePreviousSegments)
{
    CubicBezierCurvePath path;
    ASSERT_TRUE(path.Parse("0 1 2", kSevenPoints));
    EXPECT_TRUE(path.Parse("3 4", "1 1 2 2 3 3 4 4"));
    EXPECT_EQ(Segments(path), (std::vector<Segment>{{3, 4, 1, 1, 2, 2, 3, 3, 4, 4}}));
    // A single time is text that yields no segment; such a failure clears the path, unlike the
    // empty text in the next test.
    EXPECT_FALSE(path.Parse("5", kSevenPoints));
    EXPECT_TRUE(path.Segments().empty());
}

// When either text is empty, Parse returns false and leaves the old segments in place. A false
// result therefore does not tell whether the path is now empty.
TEST(CubicBezierCurvePath, EmptyTextFailsAndKeepsTheSegments)
{
    struct EmptyCase {
        const char* time;
        const char* points;
    };
    const EmptyCase cases[] = {{"", "0 0 1 1 2 2 3 3"}, {"0 1", ""}, {"", ""}};
    for (const EmptyCase& c : cases) {
        SCOPED_TRACE(std::string("Time \"") + c.time + "\", Points \"" + c.points + "\"");
        CubicBezierCurvePath path;
        // The path is filled first, because on a new path keeping and clearing the segments would
        // look the same.
        ASSERT_TRUE(path.Parse("0 1 2", kSevenPoints));
        EXPECT_FALSE(path.Parse(c.time, c.points));
        EXPECT_EQ(Segments(path), (std::vector<Segment>{kFirstOfTwo, kSecondOfTwo}));
    }
}

TEST(CubicBezierCurvePath, ParsesAMillionValues)
{
    // The values count up from 0. With a million times the seven points set the limit, so two
    // segments come out.
    const std::string million = TestText::CountingValues(1'000'000);
    CubicBezierCurvePath manyTimes;
    ASSERT_TRUE(manyTimes.Parse(million, kSevenPoints));
    EXPECT_EQ(Segments(manyTimes), (std::vector<Segment>{kFirstOfTwo, kSecondOfTwo}));

    CubicBezierCurvePath manyPoints;
    // Now the three times set the limit: only the first 14 values, seven points, are used.
    ASSERT_TRUE(manyPoints.Parse("0 1 2", million));
    EXPECT_EQ(Segments(manyPoints), (std::vector<Segment>{{0, 1, 0, 1, 2, 3, 4, 5, 6, 7},
                                                          {1, 2, 6, 7, 8, 9, 10, 11, 12, 13}}));

    CubicBezierCurvePath both;
    ASSERT_TRUE(both.Parse(TestText::CountingValues(100'000), million));
    // 99,999 segments need 299,998 points, 599,996 of the million values.
    ASSERT_EQ(both.Segments().size(), 99'999u);
    // The last segment has index 99,998 and starts at point 3 * 99,998 = 299,994, whose x is twice
    // that, 599,988. The size assertion before it also keeps back() from being called on an empty
    // list.
    EXPECT_EQ(Segments(both).back(), (Segment{99'998, 99'999, 599'988, 599'989, 599'990, 599'991, 599'992,
                                              599'993, 599'994, 599'995}));
}

} // namespace
