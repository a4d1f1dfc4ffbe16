/*
 * Parses texts of time and factor pairs into a ScalePath and compares the stored keys, which Pairs
 * turns into plain pairs. Parse returns true for an empty text too, so an empty path is a normal
 * outcome and not an error.
 */
#include "effects/ScalePath.h"

#include "PathText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using VideoOverlay::ScaleKeyframe;
using VideoOverlay::ScalePath;
using Pair = std::pair<double, double>;

std::vector<Pair> Pairs(const ScalePath& path)
{
    std::vector<Pair> pairs;
    for (const ScaleKeyframe& key : path.Keyframes())
        pairs.emplace_back(key.m_dTime, key.m_dFactor);
    return pairs;
}

struct ScaleCase {
    std::string text;
    std::vector<Pair> expected;
};

TEST(ScalePath, ParseReadsTimeFactorPairs)
{
    // Keys stay in the order of the text, so falling times are not sorted, and a time without a
    // factor is dropped.
    const ScaleCase cases[] = {
        {"0 1 5 0.5", {{0, 1.0}, {5, 0.5}}},
        {" 0  1   5 0.5 ", {{0, 1.0}, {5, 0.5}}},
        {"10 2 0 1", {{10, 2}, {0, 1}}},
        {"3 0.5", {{3, 0.5}}},
        {"0 -1e2", {{0, -100}}},
        {"", {}},
        {"0 1 5", {{0, 1.0}}},
        {"5", {}},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE("Units \"" + c.text + "\"");
        ScalePath path;
        EXPECT_TRUE(path.Parse(c.text));
        EXPECT_EQ(Pairs(path), c.expected);
        EXPECT_EQ(path.Current(), 0);
    }
}

TEST(ScalePath, ParseReplacesThePreviousKeyframes)
{
    ScalePath path;
    ASSERT_TRUE(path.Parse("0 1 5 0.5"));
    EXPECT_TRUE(path.Parse("7 3"));
    EXPECT_EQ(Pairs(path), (std::vector<Pair>{{7, 3}}));
    EXPECT_TRUE(path.Parse(""));
    EXPECT_TRUE(path.Keyframes().empty());
}

TEST(ScalePath, ParsesAMillionValues)
{
    ScalePath path;
    // The count is odd on purpose: 1,000,001 values make 500,000 pairs, and the last value,
    // 1,000,000, is left without a partner.
    ASSERT_TRUE(path.Parse(TestText::CountingValues(1'000'001)));
    ASSERT_EQ(path.Keyframes().size(), 500'000u);
    EXPECT_EQ(Pairs(path).back(), (Pair{999'998, 999'999}));
}

} // namespace
