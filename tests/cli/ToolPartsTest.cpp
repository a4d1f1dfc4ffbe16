// The tool's pure parts: output names, sequence patterns, root renaming, rates.
#include "CSequencePattern.h"
#include "CommandLine.h"
#include "DocumentText.h"
#include "OptionRanges.h"
#include "OutputTarget.h"
#include "TempFileName.h"
#include "ToolError.h"

#include <gtest/gtest.h>

// OutputTargetOf is held to the name's last component: "a.mp4" is known and "A.MOV" matches
// whatever its case, while "dir.mp4/a" and "mp4" have no extension and so no type. An unknown
// extension comes back as a null type, not as an exception.
TEST(ToolPartsTest, OutputNamesChooseTheirType)
{
    struct Case {
        const char* m_sName;
        const char* m_sEncoder; // null: unknown
        // Compared only in rows that name an encoder; in the null rows the value is a filler that
        // no check reads.
        OutputKind m_nKind;
    };
    const Case cases[] = {
        {"a.mp4", "libx264", OutputKind::Video},        {"A.MOV", "libx264", OutputKind::Video},
        {"dir.x/a.mkv", "libx264", OutputKind::Video},  {"a.webm", "libvpx-vp9", OutputKind::Video},
        {"a.png", "png", OutputKind::Image},            {"a-%04d.png", "png", OutputKind::ImageSequence},
        {"a.jpeg", "mjpeg", OutputKind::Image},         {"a.avi", nullptr, OutputKind::Video},
        {"dir.mp4/a", nullptr, OutputKind::Video},      {"mp4", nullptr, OutputKind::Video},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sName);
        const OutputTarget target = OutputTargetOf(c.m_sName);
        // Fatal, because the next checks dereference m_pType. Comparing the two null tests catches
        // a type that is missing as well as one that should not be there.
        ASSERT_EQ(target.m_pType != nullptr, c.m_sEncoder != nullptr);
        if (c.m_sEncoder) {
            // Both sides are C strings, so the characters must be compared; EXPECT_EQ would
            // compare the pointers.
            EXPECT_STREQ(target.m_pType->m_sEncoder, c.m_sEncoder);
            EXPECT_EQ(target.m_nKind, c.m_nKind);
        }
    }
    // A number pattern is taken for still images only: with a video extension the name is refused
    // by an exception.
    EXPECT_THROW(OutputTargetOf("a-%04d.mp4"), CToolError);
}

// SequenceFileName accepts a pattern with exactly one %d or zero-padded %0Nd, where %% stands for
// a literal percent sign.
TEST(ToolPartsTest, SequenceNamesTakeOneNumberAndNoOtherConversion)
{
    EXPECT_EQ(SequenceFileName("f%04d.png", 7), "f0007.png");
    EXPECT_EQ(SequenceFileName("f%d.png", 12345), "f12345.png");
    // The %% shrinks to one % and does not count as the conversion; 3 is then padded to two
    // digits, which gives "100%-03.png".
    EXPECT_EQ(SequenceFileName("100%%-%02d.png", 3), "100%-03.png");
    // The width is a minimum: five digits do not fit in three, and all of them are kept rather
    // than cut.
    EXPECT_EQ(SequenceFileName("f%03d.png", 12345), "f12345.png");
    // Refused in turn: no conversion, a wrong type, two numbers, %n, a width without the leading
    // zero (printf would pad it with spaces), and a percent sign followed by no conversion, in
    // mid-name and at the very end.
    for (const char* bad : {"f.png", "f%s.png", "%d%d.png", "f%n.png", "f%10d.png", "f%.png", "f%"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(SequenceFileName(bad, 1), CToolError);
    }
}

TEST(ToolPartsTest, RenamingTheRootChangesOnlyItsTags)
{
    struct Case {
        const char* m_sText;
        const char* m_sExpected; // null: no root found
    };
    // The second row has a '>' inside a quoted value, which must not end the tag, and a child of
    // the same name, which must stay. In the third, the byte order mark, declaration, comment and
    // final newline pass through unchanged, and the quoted "/" must not make the root look
    // self-closing.
    const Case cases[] = {
        {"<o a='1'/>", "<bgra a='1'/>"},
        {"<o a='>'><o/></o>", "<bgra a='>'><o/></bgra>"},
        {"\xEF\xBB\xBF <?xml version='1.0'?><!-- c --><root x=\"/\">t</root>\n",
         "\xEF\xBB\xBF <?xml version='1.0'?><!-- c --><bgra x=\"/\">t</bgra>\n"},
        {"text", nullptr},
        {"<!-- unclosed", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sText);
        const auto renamed = WithRootName(c.m_sText, "bgra");
        ASSERT_EQ(renamed.has_value(), c.m_sExpected != nullptr);
        if (renamed) {
            EXPECT_EQ(*renamed, c.m_sExpected);
        }
    }
}

// ParseRate gives a fraction that is not reduced: a whole number is over 1, a decimal is over 1000
// (29.97 becomes 29970/1000), and a written fraction keeps its own two numbers.
TEST(ToolPartsTest, RatesAreExactFractions)
{
    struct Case {
        const char* m_sText;
        int m_nNum, m_nDen;
    };
    for (const Case& c : {Case{"25", 25, 1}, Case{"29.97", 29970, 1000}, Case{"30000/1001", 30000, 1001},
                          Case{"0.01", 10, 1000}, Case{"1000", 1000, 1}, Case{"1/100", 1, 100}}) {
        const auto [num, den] = ParseRate("--fps", kFrameRateRange, c.m_sText);
        EXPECT_EQ(num, c.m_nNum) << c.m_sText;
        EXPECT_EQ(den, c.m_nDen) << c.m_sText;
    }
    // The range applies to the quotient: 1/1000 is below 0.01 and 2001/2 is 1000.5, above 1000,
    // though 1/100 above sits on the lower limit and passes. Trailing text, a zero denominator and
    // an empty string are refused too.
    for (const char* bad : {"0", "-5", "abc", "25fps", "1/0", "5000", "0.001", "1/1000", "2001/2", "nan", "inf", ""})
        EXPECT_THROW(ParseRate("--fps", kFrameRateRange, bad), CToolError) << bad;
}

TEST(ToolPartsTest, ARefusedNumberSaysWhatIsWrongAndTheRange)
{
    struct Case {
        const OptionRange* m_pRange;
        const char* m_sText;
        const char* m_sProblem; // the refusal's cause up to the range's sentence
    };
    // "1e999" is too large for a double but must be reported as above the maximum, unlike a
    // written "inf", which is called infinite. Leading spaces and trailing units make the text no
    // number at all.
    const Case cases[] = {
        {&kLengthRange, "1e9", "'1e9' is above 10000000: a length is from 0 to 10000000 seconds"},
        {&kLengthRange, "1e999", "'1e999' is above 10000000: a length is from 0 to 10000000 seconds"},
        {&kLengthRange, "-2", "'-2' is below 0: a length is from 0 to 10000000 seconds"},
        {&kStartRange, "nan", "'nan' is not a number: a start is from 0 to 10000000 seconds into the background"},
        {&kAtRange, "inf", "'inf' is infinite: the image's time is from 0 to 10000000 seconds"},
        {&kAtRange, "-inf", "'-inf' is infinite: the image's time is from 0 to 10000000 seconds"},
        {&kAtRange, " 5", "' 5' is not a number: the image's time is from 0 to 10000000 seconds"},
        {&kAtRange, "5s", "'5s' is not a number: the image's time is from 0 to 10000000 seconds"},
        {&kThreadsRange, "2.5", "'2.5' is not a whole number: a thread count is from 0 to 64 threads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sText);
        try {
            ParseInRange("--x", *c.m_pRange, c.m_sText);
            // Reached only when ParseInRange returned, so a value that is wrongly accepted fails
            // here instead of passing unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const CToolError& error) {
            EXPECT_EQ(error.ExitCode(), 2);
            EXPECT_EQ(error.Subject(), "--x");
            // rfind with position 0 can match only at the start, so this is a prefix test; the
            // cause may go on after the range's sentence.
            EXPECT_EQ(error.Cause().rfind(c.m_sProblem, 0), 0u) << error.Cause();
            EXPECT_NE(error.Cause().find("(" + std::string(c.m_pRange->m_sWhy) + ")"), std::string::npos)
                << error.Cause();
        }
    }
    // Both limits belong to the range, and an exponent or a plus sign is allowed.
    for (const char* good : {"0", "10000000", "1e7", "0.5", "+3"})
        EXPECT_NO_THROW(ParseInRange("--x", kLengthRange, good)) << good;
    EXPECT_EQ(ParseInRange("--x", kLengthRange, "2.5"), 2.5);
    EXPECT_EQ(RangeText(kFrameRateRange), "[0.01 to 1000]");
}

// The name is a dot, the stem, ".partial-pid-ticks-counter", then the extension. ParseTempLeaf
// must undo TempLeafFor exactly, whatever the final name looks like.
TEST(ToolPartsTest, TemporaryNamesCarryTheWriterAndReadBackExactly)
{
    struct Case {
        const char* m_sFinal;
        const char* m_sTemp;
    };
    // The last two rows hold a second ".partial-". In one it stands before the real stamp and in
    // the other after it, as the extension, so neither the first nor the last occurrence can
    // simply be taken.
    const Case cases[] = {
        {"out.mp4", ".out.partial-123-4567-8.mp4"},
        {"a.b.png", ".a.b.partial-123-4567-8.png"},
        {"noext", ".noext.partial-123-4567-8"},
        {".hidden", "..hidden.partial-123-4567-8"},
        {"x.partial-1-2-3.mp4", ".x.partial-1-2-3.partial-123-4567-8.mp4"},
        {"x.partial-9", ".x.partial-123-4567-8.partial-9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sFinal);
        EXPECT_EQ(TempLeafFor(c.m_sFinal, ProcessStamp{123, 4567}, 8), c.m_sTemp);
        const auto parts = ParseTempLeaf(c.m_sTemp);
        ASSERT_TRUE(parts.has_value());
        EXPECT_EQ(parts->m_sFinalLeaf, c.m_sFinal);
        EXPECT_EQ(parts->m_oWriter.m_nPid, 123);
        EXPECT_EQ(parts->m_oWriter.m_nStartTicks, 4567u);
        EXPECT_EQ(parts->m_nCounter, 8u);
    }
    EXPECT_EQ(UnstampedTempLeafFor("out.mp4", 123, 8), ".out.partial-123-8.mp4");
    // Only text that TempLeafFor could have written is read back: no missing field, no leading
    // zero, no pid of 0, nothing after the counter. 4294967296 is 2^32, one past a 32-bit pid, and
    // the twenty nines exceed 64 bits. The first name is the unstamped form, which lacks the start
    // ticks.
    for (const char* other : {".out.partial-123-8.mp4", "out.partial-123-4567-8.mp4", ".out.partial-0123-4567-8.mp4",
                              ".out.partial-123-04567-8.mp4", ".out.partial-0-4567-8.mp4", ".out.partial-123-4567-.mp4",
                              ".out.partial-123-4567-8x.mp4", ".out.partial-4294967296-1-8.mp4",
                              ".out.partial-123-99999999999999999999-8.mp4", ".out.partial--4567-8.mp4", ".mp4", ""}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(ParseTempLeaf(other).has_value());
    }
}

TEST(ToolPartsTest, SequencePatternsKnowTheEntriesTheyWrite)
{
    struct Case {
        const char* m_sPattern;
        const char* m_sEntry;
        int64_t m_nIndex; // -1: not an entry of the pattern
    };
    // An entry counts only if the pattern would write it for that number: for %04d, 7 is "0007",
    // so "007" and "00007" are both refused. The entry is compared with the path component that
    // holds the number, a folder in "d%d/f.png". The 19-digit number is refused although it would
    // fit in int64_t.
    const Case cases[] = {
        {"f-%04d.png", "f-0007.png", 7},     {"f-%04d.png", "f-12345.png", 12345}, {"f-%04d.png", "f-007.png", -1},
        {"f-%04d.png", "f-00007.png", -1},   {"f-%d.png", "f-7.png", 7},           {"f-%d.png", "f-07.png", -1},
        {"f-%d.png", "f-.png", -1},          {"f-%d.png", "f-7.jpg", -1},          {"f-%d.png", "g-7.png", -1},
        {"f-%d.png", "f-7x.png", -1},        {"d/f%02d.png", "f03.png", 3},        {"100%%-%d.png", "100%-5.png", 5},
        {"d%d/f.png", "d12", 12},            {"f%d.png", "f1234567890123456789.png", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.m_sPattern) + " " + c.m_sEntry);
        const CSequencePattern pattern(c.m_sPattern);
        const auto index = pattern.IndexOfEntry(c.m_sEntry);
        EXPECT_EQ(index.value_or(-1), c.m_nIndex);
    }
    // The folder is what precedes the numbered component, with its slash, and is empty when that
    // component comes first.
    EXPECT_EQ(CSequencePattern("d/e/f%d.png").NumberedFolder(), "d/e/");
    EXPECT_EQ(CSequencePattern("f%d.png").NumberedFolder(), "");
    EXPECT_TRUE(CSequencePattern("d/f%d.png").NumberInLeaf());
    EXPECT_FALSE(CSequencePattern("d%d/f.png").NumberInLeaf());
    EXPECT_EQ(CSequencePattern("d%03d/f.png").FileName(4), "d004/f.png");
}
