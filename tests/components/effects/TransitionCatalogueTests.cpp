// The transition table: every kind the effects processor promises, numbered without gaps,
// and its Markdown form.
#include "effects/TransitionCatalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace {

// The kinds, in number order from 1.
const char* const kNames[] = {
    "fade",       "wipeleft",   "wiperight",   "wipeup",      "wipedown",  "slideleft",   "slideright",
    "slideup",    "slidedown",  "circlecrop",  "rectcrop",    "distance",  "fadeblack",   "fadewhite",
    "radial",     "smoothleft", "smoothright", "smoothup",    "smoothdown", "circleopen", "circleclose",
    "vertopen",   "vertclose",  "horzopen",    "horzclose",   "dissolve",  "pixelize",    "diagtl",
    "diagtr",     "diagbl",     "diagbr",      "hlslice",     "hrslice",   "vuslice",     "vdslice",
    "hblur",      "fadegrays",  "wipetl",      "wipetr",      "wipebl",    "wipebr",      "squeezeh",
    "squeezev",   "zoomin",     "fadefast",    "fadeslow",    "hlwind",    "hrwind",      "vuwind",
    "vdwind",     "coverleft",  "coverright",  "coverup",     "coverdown", "revealleft",  "revealright",
    "revealup",   "revealdown",
};

TEST(TransitionCatalogue, NumbersEveryKindInOrderAfterNone)
{
    const auto catalogue = TransitionCatalogue();
    // One more than the names, for number 0. This check must be fatal: a longer table would make
    // the loop read past the end of kNames.
    ASSERT_EQ(std::size(kNames) + 1, catalogue.size());
    EXPECT_STREQ("none", catalogue[0].m_sName);
    EXPECT_EQ(TransitionShape::None, catalogue[0].m_nShape);
    std::set<std::string> names, descriptions;
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        const TransitionKind& kind = catalogue[i];
        // A kind's number is its index, so an entry inserted in the middle would renumber those
        // after it and fail here.
        EXPECT_EQ(static_cast<int32_t>(i), kind.m_nNumber);
        if (i > 0) {
            // kNames leaves out none, so its index is one behind the number.
            EXPECT_STREQ(kNames[i - 1], kind.m_sName) << "number " << i;
            EXPECT_NE(TransitionShape::None, kind.m_nShape) << kind.m_sName;
        }
        EXPECT_GT(std::string(kind.m_sDescription).size(), 20u) << kind.m_sName;
        EXPECT_EQ('.', std::string(kind.m_sDescription).back()) << kind.m_sName;
        // insert reports false in second when the value is already in the set, which finds a
        // duplicate without comparing each pair.
        EXPECT_TRUE(names.insert(kind.m_sName).second) << "name twice: " << kind.m_sName;
        EXPECT_TRUE(descriptions.insert(kind.m_sDescription).second) << "description twice: " << kind.m_sName;
        // Compares addresses: the lookup must return the entry of the table itself, not a copy.
        EXPECT_EQ(&kind, FindTransition(kind.m_nNumber));
    }
}

TEST(TransitionCatalogue, FindsNothingOutsideTheTable)
{
    // 58 names follow none, so 58 is the last number and 59 the first one outside. The extreme
    // values would expose a check that overflows or ignores the sign.
    for (int32_t number : {-1, 59, 1000, INT32_MIN, INT32_MAX})
        EXPECT_EQ(nullptr, FindTransition(number)) << number;
}

TEST(TransitionCatalogue, PrintsOneMarkdownRowPerKind)
{
    std::istringstream table(TransitionTableMarkdown());
    std::string line;
    std::getline(table, line);
    EXPECT_EQ("| effectid | name | what it looks like |", line);
    // The colon in the first column aligns the numbers to the right.
    std::getline(table, line);
    EXPECT_EQ("|---:|---|---|", line);
    for (const TransitionKind& kind : TransitionCatalogue()) {
        // Fatal, because after a failed read there is no row left to compare with this kind or
        // those after it.
        ASSERT_TRUE(std::getline(table, line));
        EXPECT_EQ("| " + std::to_string(kind.m_nNumber) + " | `" + kind.m_sName + "` | " + kind.m_sDescription + " |",
                  line);
    }
    EXPECT_FALSE(std::getline(table, line)) << "nothing after the last kind: " << line;
}

} // namespace
