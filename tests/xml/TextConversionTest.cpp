// ToNarrow and ToWide: exact UTF-8 <-> UTF-16, every ill-formed input replaced by U+FFFD.
#include "xml/TextConversion.h"

#include "XmlTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using XmlUtils::ToNarrow;
using XmlUtils::ToWide;

// U+FFFD as UTF-8.
const std::string kFffd = "\xEF\xBF\xBD";

struct WideCase {
    const char* sLabel;
    std::u16string sWide;
    std::string sNarrow;
};

TEST(ToNarrow, ConvertsEveryUnitAndReplacesUnpairedSurrogates)
{
    // Only a lead directly followed by a trail makes a pair. In "two leads then trail", D800 is
    // replaced alone, while D801 DC01 gives 0x10000 + (1 << 10) + 1 = U+10401, which is F0 90 90
    // 81. The "nul kept" strings carry explicit lengths because a literal alone would end at the
    // zero.
    const std::vector<WideCase> oCases = {
        {"empty", u"", ""},
        {"ascii", u"StartTime=2.5", "StartTime=2.5"},
        {"two bytes", u"\u00e9", "\xC3\xA9"},
        {"three bytes", u"\u4e2d\uFFFD", "\xE4\xB8\xAD\xEF\xBF\xBD"},
        {"pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"highest", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
        {"lone lead", std::u16string(1, char16_t(0xD800)) + u"a", kFffd + "a"},
        {"lone trail", std::u16string(1, char16_t(0xDC00)), kFffd},
        {"lead at end", u"a" + std::u16string(1, char16_t(0xDBFF)), "a" + kFffd},
        {"reversed pair", std::u16string{char16_t(0xDC00), char16_t(0xD800)}, kFffd + kFffd},
        {"two leads then trail", std::u16string{char16_t(0xD800), char16_t(0xD801), char16_t(0xDC01)},
         kFffd + "\xF0\x90\x90\x81"},
        {"nul kept", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
    };
    for (const WideCase& oCase : oCases) {
        SCOPED_TRACE(oCase.sLabel);
        EXPECT_EQ(Printable(ToNarrow(oCase.sWide)), Printable(oCase.sNarrow));
    }
}

struct NarrowCase {
    const char* sLabel;
    std::string sNarrow;
    std::u16string sWide;
};

TEST(ToWide, ConvertsWellFormedUtf8)
{
    // "lowest of each length" holds sequences of 1, 2, 3 and 4 bytes, hence length 10, and they
    // become 1 + 1 + 1 + 2 = 5 units. U+D7FF and U+E000 are the neighbours of the surrogate range
    // and must pass unchanged.
    const std::vector<NarrowCase> oCases = {
        {"empty", "", u""},
        {"ascii", "centerx", u"centerx"},
        {"two bytes", "\xC3\xA9", u"\u00e9"},
        {"three bytes", "\xE4\xB8\xAD", u"\u4e2d"},
        {"four bytes", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"lowest of each length", std::string("\x00\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80", 10),
         std::u16string(u"\0\u0080\u0800\U00010000", 5)},
        {"highest", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"around the surrogates", "\xED\x9F\xBF\xEE\x80\x80", u"\uD7FF\uE000"},
    };
    for (const NarrowCase& oCase : oCases) {
        SCOPED_TRACE(oCase.sLabel);
        EXPECT_EQ(ToWide(oCase.sNarrow), oCase.sWide) << Printable(ToNarrow(ToWide(oCase.sNarrow)));
    }
}

TEST(ToWide, ReplacesEachMaximalIllFormedSubsequence)
{
    const std::u16string f = u"\uFFFD";
    // One U+FFFD stands for the longest run that could still begin a valid sequence. E4 B8 before
    // "a" is such a run and gives one; in ED A0 80, A0 cannot follow ED, so each of the three
    // bytes gives its own. Literals such as "\x80" "b" are split because a hex escape would
    // swallow the b as another digit.
    const std::vector<NarrowCase> oCases = {
        {"stray continuation", "a\x80" "b", u"a" + f + u"b"},
        {"two stray continuations", "\x80\xBF", f + f},
        {"invalid lead bytes", "\xC0\xC1\xF5\xFF", f + f + f + f},
        {"overlong two bytes", "\xC0\xAF", f + f},
        {"overlong three bytes", "\xE0\x80\xAF", f + f + f},
        {"overlong four bytes", "\xF0\x80\x80\xAF", f + f + f + f},
        {"encoded surrogate", "\xED\xA0\x80", f + f + f},
        {"above U+10FFFF", "\xF4\x90\x80\x80", f + f + f + f},
        {"truncated three bytes", "\xE4\xB8" "a", f + u"a"},
        {"truncated four bytes at end", "\xF0\x9F\x98", f},
        {"truncated then valid", "\xE4\xB8\xE4\xB8\xAD", f + u"\u4e2d"},
        {"lead then ascii", "\xC3" "A", f + u"A"},
    };
    for (const NarrowCase& oCase : oCases) {
        SCOPED_TRACE(oCase.sLabel);
        const std::u16string sWide = ToWide(oCase.sNarrow);
        EXPECT_EQ(sWide, oCase.sWide) << "got " << sWide.size() << " units: " << Printable(ToNarrow(sWide));
    }
}

TEST(TextConversion, RoundTripsEveryScalarValue)
{
    std::u16string sAll;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // Surrogates are not scalar values and would not survive the round trip.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        if (c < 0x10000) {
            sAll += static_cast<char16_t>(c);
        } else {
            // Splits the 20 bits above 0x10000 into two halves of ten. U+1F600 leaves 0xF600,
            // whose high part 0x3D gives D83D and whose low part 0x200 gives DE00.
            sAll += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            sAll += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    const std::string sNarrow = ToNarrow(sAll);
    // Adds up the scalar values by encoded length. The three-byte group leaves out the 0x800
    // values below it and the 0x800 surrogates, and the total is 4,382,592 bytes.
    EXPECT_EQ(sNarrow.size(), 0x80u * 1 + 0x780u * 2 + (0x10000u - 0x800u - 0x800u) * 3 + 0x100000u * 4);
    // Compared as a bool, so a failure does not print strings of over a million characters.
    EXPECT_TRUE(ToWide(sNarrow) == sAll);
}

} // namespace
