/*
 * Parses keyframe texts into a MovePath and compares the keys with expected triples of time, x and
 * y. Triples flattens the keys so that one comparison covers a whole path. Parse reports success
 * even when no complete group was found, so the tests check the keys as well as the result.
 */
#include "motion/MovePath.h"

#include "PathText.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using VideoOverlay::MoveKeyframe;
using VideoOverlay::MovePath;
using Triple = std::array<double, 3>;

std::vector<Triple> Triples(const MovePath& path)
{
    std::vector<Triple> triples;
    for (const MoveKeyframe& key : path.Keyframes())
        triples.push_back({key.m_dTime, key.m_dX, key.m_dY});
    return triples;
}

struct MoveCase {
    std::string text;
    std::vector<Triple> expected;
};

TEST(MovePath, ParseReadsTimeAndWholePositions)
{
    // Times keep fractions, while positions stop at the first character that is not a digit, so "x
    // 1e2 y" gives time 0, x 1 and y 0.
    const MoveCase cases[] = {
        {"0 100 200 2.5 300 400", {{0, 100, 200}, {2.5, 300, 400}}},
        {"  0   100  200  ", {{0, 100, 200}}},
        {"0 10.9 -20.9", {{0, 10, -20}}},
        {"10 0 0 0 100 100", {{10, 0, 0}, {0, 100, 100}}},
        {"x 1e2 y", {{0, 1, 0}}},
        {"", {}},
        {"   ", {}},
        // An incomplete last group is left out; the complete ones before it stay.
        {"0 100 200 5", {{0, 100, 200}}},
        {"0 100 200 5 6", {{0, 100, 200}}},
        {"0 100", {}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE("Path \"" + c.text + "\"");
        MovePath path;
        EXPECT_TRUE(path.Parse(c.text));
        EXPECT_EQ(Triples(path), c.expected);
        EXPECT_EQ(path.Current(), 0);
    }
}

TEST(MovePath, ParseReplacesThePreviousKeyframes)
{
    MovePath path;
    ASSERT_TRUE(path.Parse("0 1 2 3 4 5 6 7 8"));
    EXPECT_TRUE(path.Parse("9 10 11"));
    EXPECT_EQ(Triples(path), (std::vector<Triple>{{9, 10, 11}}));
    EXPECT_TRUE(path.Parse(""));
    EXPECT_TRUE(path.Keyframes().empty());
}

TEST(MovePath, ClearReleasesTheKeyframes)
{
    MovePath path;
    ASSERT_TRUE(path.Parse("0 1 2 3 4 5"));
    path.Clear();
    EXPECT_TRUE(path.Keyframes().empty());
    // An emptied vector may keep its storage, so the capacity shows that the memory was given
    // back.
    EXPECT_EQ(path.Keyframes().capacity(), 0u);
    EXPECT_EQ(path.Current(), 0);
}

TEST(MovePath, ParsesAMillionValues)
{
    MovePath path;
    ASSERT_TRUE(path.Parse(TestText::CountingValues(1'000'000)));
    // 1,000,000 values make 333,333 triples with one left over, and the last triple starts at
    // 333,332 * 3 = 999,996.
    ASSERT_EQ(path.Keyframes().size(), 333'333u);
    EXPECT_EQ(Triples(path).back(), (Triple{999'996, 999'997, 999'998}));
}

} // namespace
