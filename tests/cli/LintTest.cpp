// lint: a description section by section, and a warning line for each trap; exit 1 on a
// trap, 0 without.
#include "CliFixture.h"

// Runs the tool's lint command on small XML documents and checks its exit code and pieces of its
// text. The first test goes through a table of documents, rewriting lint.xml for each row; the
// second follows one description from section to section; the third gives a document that cannot
// be parsed. Exit 1 stands for a trap as well as for a failed load, and the stream tells them
// apart: warnings go to standard output, the load error to standard error.
TEST_F(CliTest, LintFindsEachTrapAndPassesACleanDocument)
{
    // Apart from the second, the rows set AlphaTransparency, because leaving it out is a trap by
    // itself and would give exit 1 whatever else the document holds.
    struct Case {
        const char* m_sDocument;
        int m_nExit;
        // Other warnings may stand beside this one: a row shows that its own text is printed, not
        // that it is the only one.
        const char* m_sExpected; // a piece of the output
    };
    // The rows with the largest whole numbers need more than 32 bits. 2147483647 squared is
    // 4611686014132420609, which a double could not hold to the last digit either. The two
    // transition times add up to 4294967294; wrapped to 32 bits that would be -2, which is not
    // longer than the window of 4, and the trap would be missed. Likewise the two lowest times add
    // up to -4294967296, and the window of 1e300 is beyond any integer type.
    const Case cases[] = {
        {"<o EndTime='4' AlphaTransparency='255'><Move Path='0 0 0 5 100 100'/>"
         "<MovePreset PresetName='Spiral' TimeBegin='1' TimeEnd='3' CurlsCount='2' SpiralRadius='50'/></o>",
         0, "lint.xml: no traps found"},
        {"<o EndTime='4'/>", 1, "warning: no \"AlphaTransparency\": the alpha level is then 0 and the overlay is invisible"},
        {"<?xml version='1.0'?><o AlphaTransparency='255'/>", 1,
         "warning: an XML declaration stands before the root element <o>: the overlay reads the document's first "
         "node as its root, so every value and section below is hidden"},
        {"<!-- logo --><o AlphaTransparency='255'/>", 1, "warning: a comment stands before the root element <o>"},
        {"<o AlphaTransparency='255'><Move Path='0 10 10 5'/></o>", 1,
         "warning: Move Path: 4 values, not a multiple of 3: the incomplete last group is ignored"},
        {"<o AlphaTransparency='255'><Scale Units='0 1 5'/></o>", 1, "warning: Scale Units: 3 values, not a multiple of 2"},
        {"<o AlphaTransparency='255'><CubicBezierCurve Time='0 1' Points='0 0 1 1 2 2 3'/></o>", 1,
         "warning: CubicBezierCurve Points: 7 values, not a multiple of 2: the lone last value x makes the point (x, 0)"},
        {"<o AlphaTransparency='255'><MovePreset PresetName='spiral'/></o>", 1,
         "warning: MovePreset: PresetName \"spiral\" selects nothing"},
        {"<o AlphaTransparency='255'><Move Path='5 0 0 0 10 10'/></o>", 1,
         "warning: Move Path: times out of order (5 then 0)"},
        {"<o AlphaTransparency='255'><Rotate Units='0 0 10 90 5 45'/></o>", 1,
         "warning: Rotate Units: times out of order (10 then 5)"},
        {"<o StartTime='5' EndTime='1' AlphaTransparency='255'/>", 1,
         "warning: times out of order: EndTime 1 is before StartTime 5"},
        {"<o AlphaTransparency='255'><MovePreset PresetName='Spiral' TimeBegin='4' TimeEnd='2'/></o>", 1,
         "warning: MovePreset: times out of order: TimeEnd 2 is before TimeBegin 4"},
        {"<o AlphaTransparency='255'><MovePreset PresetName='Spiral' TimeBegin='0' TimeEnd='2'/></o>", 1,
         "the overlay drifts away"},
        {"<o AlphaTransparency='255'><rotate Angle='30'/></o>", 1,
         "warning: <rotate> is ignored: names are case-sensitive; did you mean <Rotate>?"},
        {"<o AlphaTransparency='255'><ChromokeySetting color='0x00FF00'/></o>", 1,
         "warning: ChromokeySetting color=\"0x00FF00\" is read as 0"},
        // The end radius and the transitions' total length of the largest whole numbers.
        {"<o EndTime='4' AlphaTransparency='255'><Move Path='0 0 0 5 100 100'/><MovePreset PresetName='Spiral' "
         "TimeBegin='1' TimeEnd='3' CurlsCount='2147483647' SpiralRadius='2147483647'/></o>",
         0, "2147483647 half-turns, radius 4611686014132420609 / pi pixels at the end"},
        {"<o EndTime='4' AlphaTransparency='255'><Move Path='0 0 0 5 100 100'/><MovePreset PresetName='Spiral' "
         "TimeBegin='1' TimeEnd='3' CurlsCount='-2147483648' SpiralRadius='2147483647'/></o>",
         0, "-2147483648 half-turns, radius -4611686016279904256 / pi pixels at the end"},
        {"<o EndTime='4' AlphaTransparency='255'><VideoComposeBegin Time='2147483647'/>"
         "<VideoComposeEnd Time='2147483647'/></o>",
         1, "warning: times out of order: the transitions (2147483647 + 2147483647) are longer than the window (4)"},
        {"<o EndTime='1e300' AlphaTransparency='255'><VideoComposeBegin Time='-2147483648'/>"
         "<VideoComposeEnd Time='-2147483648'/></o>",
         0, "lint.xml: no traps found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sDocument);
        WriteFile("lint.xml", c.m_sDocument);
        const ProcessResult run = Tool({"lint", "lint.xml"});
        EXPECT_EQ(run.m_nExitCode, c.m_nExit) << run.m_sOut;
        EXPECT_NE(run.m_sOut.find(c.m_sExpected), std::string::npos) << run.m_sOut;
        // A trap is a finding, not a failure of the run, so standard error stays empty with exit 1
        // too.
        EXPECT_EQ(run.m_sErr, "");
    }
}

TEST_F(CliTest, LintDescribesEverySectionInReadingOrder)
{
    WriteFile("lint.xml", "<o EndTime='10' AlphaTransparency='128'><Rotate Angle='30'/>"
                          "<ChromokeySetting color='65280' threshold='40'/><VideoComposeBegin Time='2' effectid='1'/></o>");
    const ProcessResult run = Tool({"lint", "lint.xml"});
    EXPECT_EQ(run.m_nExitCode, 0) << run.m_sOut;
    // The document gives the key colour in decimal: 65280 is 255 * 256, or 0xFF00, so green is 255
    // and the other two are 0. Sections the document lacks must still be listed, as absent.
    const char* expected[] = {"alpha level 128", "Rotate: fixed angle 30 degrees",
                              "ChromokeySetting: key colour 65280 = 0x0000FF00 (red 0, green 255, blue 0), threshold 40",
                              "Scale: absent", "Move: absent", "MovePreset: absent", "CubicBezierCurve: absent",
                              "VideoComposeBegin: 2 time units (whole), effect 1 fade", "VideoComposeEnd: absent"};
    // Each search starts where the piece before was found, so a section printed too early is
    // missed and fails the test. The fatal assertion keeps npos from becoming the next start.
    size_t at = 0;
    for (const char* piece : expected) {
        SCOPED_TRACE(piece);
        const size_t found = run.m_sOut.find(piece, at);
        ASSERT_NE(found, std::string::npos) << run.m_sOut;
        at = found;
    }
}

TEST_F(CliTest, LintOfADocumentThatDoesNotLoadSaysWhy)
{
    // <unclosed> is still open when </o> arrives, so the tags do not match.
    WriteFile("lint.xml", "<o><unclosed></o>");
    const ProcessResult run = Tool({"lint", "lint.xml"});
    EXPECT_EQ(run.m_nExitCode, 1);
    // rfind with position 0 can match only at the very start, which makes this a test for a
    // prefix; more detail may follow it.
    EXPECT_EQ(run.m_sErr.rfind("orbel-overlay: lint.xml: does not load: not well-formed XML", 0), 0u) << run.m_sErr;
}
