/*
 * Checks how a text is split into values and how those values are read as groups of numbers.
 * SplitValueList and CountValues must agree on what a value is, and ValueListReader applies a
 * list's format: the group size, the conversion of each value and the treatment of an incomplete
 * last group. ReadAll drives the reader until it reports no further group.
 */
#include "config/DocumentSections.h"
#include "config/ValueList.h"

#include "PathText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace VideoOverlay;

struct SplitCase {
    std::string text;
    std::vector<std::string_view> expected;
};

TEST(ValueList, SplitsAtSpacesOnly)
{
    const SplitCase cases[] = {
        {"", {}},
        {"    ", {}},
        {"0 100 200", {"0", "100", "200"}},
        {"  0   100  200  ", {"0", "100", "200"}},
        {"1\t2 3", {"1\t2", "3"}},
        {"\t", {"\t"}},
        {"a\nb c", {"a\nb", "c"}},
        {"x", {"x"}},
    };
    // Taking each case by reference keeps its text in place while the views returned by the split
    // point into it.
    for (const SplitCase& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        EXPECT_EQ(SplitValueList(c.text), c.expected);
        EXPECT_EQ(CountValues(c.text), c.expected.size());
    }
}

// Every group read, one after the other, as a flat sequence of values.
std::vector<double> ReadAll(std::string_view text, const ValueListFormat& format)
{
    std::vector<double> values;
    ValueListReader reader(text, format);
    // A group can have more slots than the format uses, so only the first m_nGroupSize are copied.
    // That size is used unclamped here and has to fit into the group.
    for (ValueGroup group; reader.ReadGroup(group);)
        values.insert(values.end(), group.begin(), group.begin() + format.m_nGroupSize);
    return values;
}

struct ReadCase {
    const char* name;
    const ValueListFormat& format;
    std::string text;
    std::vector<double> expected;
};

TEST(ValueList, ReadsCompleteGroupsWithTheListsConversions)
{
    // The format decides the conversion by position: "1e2 1e2 12.7" as a Path gives 100, 1 and 12.
    // Points fill an incomplete last pair with 0, whereas the other lists tested with one drop it.
    const ReadCase cases[] = {
        {"Path", kMovePathList, "0 100 200 2.5 300 400", {0, 100, 200, 2.5, 300, 400}},
        {"Path", kMovePathList, "  0   100  200  ", {0, 100, 200}},
        {"Path", kMovePathList, "0 10.9 -20.9", {0, 10, -20}},
        {"Path", kMovePathList, "1e2 1e2 12.7", {100, 1, 12}},
        {"Path", kMovePathList, "0 100 200 5", {0, 100, 200}},
        {"Path", kMovePathList, "0 100 200 5 6", {0, 100, 200}},
        {"Path", kMovePathList, "0 100", {}},
        {"Path", kMovePathList, "", {}},
        {"Units", kScaleUnitsList, "0 1 5 0.5", {0, 1, 5, 0.5}},
        {"Units", kScaleUnitsList, "0 1 5", {0, 1}},
        {"Units", kScaleUnitsList, "abc 2 x y", {0, 2, 0, 0}},
        {"Units", kScaleUnitsList, "1\t2 3", {1, 3}},
        {"Units", kRotateUnitsList, "0 350 10", {0, 350}},
        {"Time", kBezierTimeList, "0 1 2  ", {0, 1, 2}},
        {"Points", kBezierPointsList, "1 2 3", {1, 2, 3, 0}},
        {"Points", kBezierPointsList, "7", {7, 0}},
        {"Points", kBezierPointsList, "1 2 3 4", {1, 2, 3, 4}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " \"" + c.text + "\"");
        EXPECT_EQ(ReadAll(c.text, c.format), c.expected);
    }
}

TEST(ValueList, ClampsAGroupSizeOutsideTheSupportedRange)
{
    // A size of 0 is raised to 1 and a size of 7 lowered to 3, so "1 2 3 4" gives one triple and
    // its last value is dropped.
    const ValueListFormat none{0, {}, IncompleteGroup::Dropped};
    const ValueListFormat tooMany{7, {}, IncompleteGroup::Dropped};
    ValueListReader single("1 2", none);
    ValueListReader triple("1 2 3 4", tooMany);
    ValueGroup group;
    ASSERT_TRUE(single.ReadGroup(group));
    EXPECT_EQ(group[0], 1.0);
    ASSERT_TRUE(single.ReadGroup(group));
    EXPECT_EQ(group[0], 2.0);
    EXPECT_FALSE(single.ReadGroup(group));
    ASSERT_TRUE(triple.ReadGroup(group));
    EXPECT_EQ(group, (ValueGroup{1, 2, 3}));
    EXPECT_FALSE(triple.ReadGroup(group));
}

TEST(ValueList, ReadsAMillionValues)
{
    // The trailing spaces must not add an empty value to the count.
    const std::string text = TestText::CountingValues(1'000'000) + "  ";
    EXPECT_EQ(CountValues(text), 1'000'000u);
    EXPECT_EQ(SplitValueList(text).size(), 1'000'000u);
    const std::vector<double> values = ReadAll(text, kMovePathList);
    // The values form 333,333 triples, so one is dropped. Each remaining value equals its index,
    // which makes a lost or repeated value show up in the middle and at the end.
    ASSERT_EQ(values.size(), 999'999u);
    EXPECT_EQ(values.front(), 0.0);
    EXPECT_EQ(values[500'000], 500'000.0);
    EXPECT_EQ(values.back(), 999'998.0);
}

} // namespace
