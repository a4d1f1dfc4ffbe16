// The tool's pure parts: output names, sequence patterns, root renaming, rates.
#include "CommandLine.h"
#include "DocumentText.h"
#include "OutputTarget.h"
#include "ToolError.h"

#include <gtest/gtest.h>

TEST(ToolPartsTest, OutputNamesChooseTheirType)
{
    struct Case {
        const char* m_sName;
        const char* m_sEncoder; // null: unknown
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
        ASSERT_EQ(target.m_pType != nullptr, c.m_sEncoder != nullptr);
        if (c.m_sEncoder) {
            EXPECT_STREQ(target.m_pType->m_sEncoder, c.m_sEncoder);
            EXPECT_EQ(target.m_nKind, c.m_nKind);
        }
    }
    EXPECT_THROW(OutputTargetOf("a-%04d.mp4"), CToolError);
}

TEST(ToolPartsTest, SequenceNamesTakeOneNumberAndNoOtherConversion)
{
    EXPECT_EQ(SequenceFileName("f%04d.png", 7), "f0007.png");
    EXPECT_EQ(SequenceFileName("f%d.png", 12345), "f12345.png");
    EXPECT_EQ(SequenceFileName("100%%-%02d.png", 3), "100%-03.png");
    EXPECT_EQ(SequenceFileName("f%03d.png", 12345), "f12345.png");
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

TEST(ToolPartsTest, RatesAreExactFractions)
{
    struct Case {
        const char* m_sText;
        int m_nNum, m_nDen;
    };
    for (const Case& c : {Case{"25", 25, 1}, Case{"29.97", 29970, 1000}, Case{"30000/1001", 30000, 1001}}) {
        int num = 0, den = 0;
        ParseRate("--fps", c.m_sText, num, den);
        EXPECT_EQ(num, c.m_nNum) << c.m_sText;
        EXPECT_EQ(den, c.m_nDen) << c.m_sText;
    }
    int num = 0, den = 0;
    for (const char* bad : {"0", "-5", "abc", "25fps", "1/0", "5000"})
        EXPECT_THROW(ParseRate("--fps", bad, num, den), CToolError) << bad;
}
