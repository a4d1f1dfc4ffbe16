/*
 * Parses texts of time and angle pairs into a CRotatePath and compares both the result of Parse
 * and the stored keys. Parse succeeds only if at least one complete pair was read. Angles are
 * stored as written, so values beyond a full turn or below zero remain.
 */
#include "effects/RotatePath.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using VideoOverlay::CRotatePath;
using VideoOverlay::RotateKeyframe;
using Pair = std::pair<double, double>;

std::vector<Pair> Pairs(const CRotatePath& path)
{
    std::vector<Pair> pairs;
    for (const RotateKeyframe& key : path.Keyframes())
        pairs.emplace_back(key.m_dTime, key.m_dAngle);
    return pairs;
}

struct RotateCase {
    std::string text;
    bool result;
    std::vector<Pair> expected;
};

TEST(CRotatePath, ParseSucceedsWithAtLeastOneKeyframe)
{
    // Words that are not numbers still count as values and read as 0, so "a b" makes one key.
    const RotateCase cases[] = {
        {"0 350 10 10", true, {{0, 350}, {10, 10}}},
        {"0 30", true, {{0, 30}}},
        {"  0  -720.5 ", true, {{0, -720.5}}},
        {"0 30 10", true, {{0, 30}}},
        {"", false, {}},
        {"   ", false, {}},
        {"5", false, {}},
        {"a b", true, {{0, 0}}},
    };
    for (const RotateCase& c : cases) {
        SCOPED_TRACE("Units \"" + c.text + "\"");
        CRotatePath path;
        EXPECT_EQ(path.Parse(c.text), c.result);
        EXPECT_EQ(Pairs(path), c.expected);
    }
}

TEST(CRotatePath, ParseReplacesThePreviousKeyframes)
{
    CRotatePath path;
    ASSERT_TRUE(path.Parse("0 0 10 90"));
    EXPECT_TRUE(path.Parse("5 45"));
    EXPECT_EQ(Pairs(path), (std::vector<Pair>{{5, 45}}));
    // A failed parse also drops the earlier keys instead of keeping them.
    EXPECT_FALSE(path.Parse(""));
    EXPECT_TRUE(path.Keyframes().empty());
}

} // namespace
