// The plot's pure parts: round ticks and their labels, and text made safe for XML.
#include "PlotTicks.h"
#include "XmlText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(PlotPartsTest, TicksStandAtRoundNumbersInsideTheRange)
{
    struct Case {
        double m_dMin;
        double m_dMax;
        int m_nMost;
        std::vector<double> m_oTicks;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {0, 640, 9, {0, 100, 200, 300, 400, 500, 600}},
        {-25.6, 665.6, 9, {0, 100, 200, 300, 400, 500, 600}},
        {0, 1, 7, {0, 0.2, 0.4, 0.6, 0.8, 1}},
        {-0.16, 4.16, 9, {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4}},
        {-0.16, 4.16, 8, {0, 1, 2, 3, 4}},
        {-3.6, 93.6, 7, {0, 20, 40, 60, 80}},
        {-1.5, -0.2, 3, {-1.5, -1, -0.5}},
        {5, 5, 9, {}}, // no span
        {5, 4, 9, {}}, // reversed
        {nan, 1, 9, {}},
        {0, inf, 9, {}},
        {-1e308, 1e308, 9, {}}, // a span beyond the doubles
        {0, 10, 1, {}},         // fewer than two ticks asked for
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.m_dMin) + " to " + std::to_string(c.m_dMax));
        const std::vector<double> ticks = RoundTicks(c.m_dMin, c.m_dMax, c.m_nMost);
        // Fatal, because the loop below indexes both lists by the length of the first.
        ASSERT_EQ(ticks.size(), c.m_oTicks.size());
        for (size_t i = 0; i < ticks.size(); ++i)
            EXPECT_NEAR(ticks[i], c.m_oTicks[i], 1e-12) << i;
    }
}

// Each range runs from a third of the span below zero up to the span, so zero lies inside it. As a
// multiple of whatever step is chosen, zero can carry a tick even when only two are allowed.
TEST(PlotPartsTest, NoRangeGivesMoreTicksThanAsked)
{
    for (const double span : {1e-300, 1e-9, 0.3, 7.0, 123456.0, 1e12, 1e300})
        for (const int most : {2, 3, 5, 9, 11}) {
            const std::vector<double> ticks = RoundTicks(-span / 3, span, most);
            EXPECT_LE(ticks.size(), static_cast<size_t>(most)) << span << " " << most;
            EXPECT_GE(ticks.size(), 1u) << span << " " << most;
            for (const double tick : ticks) {
                // The slack is relative: a fixed one would swallow the range at 1e-300 and vanish
                // at 1e300.
                EXPECT_GE(tick, -span / 3 * (1 + 1e-12));
                EXPECT_LE(tick, span * (1 + 1e-12));
            }
        }
}

// The decimals follow from the step, not the value: 0 by 0.2 reads 0.0, while 2 by 1 reads 2.
TEST(PlotPartsTest, TickLabelsShowTheDecimalsTheStepNeeds)
{
    struct Case {
        double m_dValue;
        double m_dStep;
        const char* m_sLabel;
    };
    const Case cases[] = {
        {0.30000000000000004, 0.1, "0.3"}, {250, 50, "250"},  {-1.25, 0.25, "-1.25"}, {0.5, 0.5, "0.5"},
        {2, 1, "2"},                        {2500000, 500000, "2.5e+06"},                 {3e-5, 1e-5, "3e-05"},
        {0, 0.2, "0.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TickLabel(c.m_dValue, c.m_dStep), c.m_sLabel) << c.m_dValue << " by " << c.m_dStep;
}

// One question mark replaces each rejected byte, not each character: the three bytes of a
// surrogate give three. Tab, line feed and carriage return pass unchanged, as do well-formed
// sequences of two to four bytes.
TEST(PlotPartsTest, XmlTextEscapesMarkupAndReplacesWhatXmlDoesNotAllow)
{
    struct Case {
        const char* m_sText;
        const char* m_sEscaped;
    };
    const Case cases[] = {
        {"<&\"'>", "&lt;&amp;&quot;&apos;&gt;"},
        {"a\tb\nc\rd", "a\tb\nc\rd"},
        {"bell\x07 esc\x1b", "bell? esc?"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x84", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x84"},
        {"\xff\xfe", "??"},            // not UTF-8
        {"cut \xc3", "cut ?"},         // a sequence cut short
        {"\xc0\xaf", "??"},            // an overlong form
        {"\xed\xa0\x80", "???"},       // a surrogate
        {"\xef\xbf\xbe", "???"},       // U+FFFE
        {"\xf4\x90\x80\x80", "????"},  // beyond U+10FFFF
    };
    for (const Case& c : cases)
        EXPECT_EQ(XmlEscaped(c.m_sText), c.m_sEscaped) << c.m_sText;
}
