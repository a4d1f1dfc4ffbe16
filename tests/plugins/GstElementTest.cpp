// The element as a pipeline runs it: pictures in each background format, times in each
// unit, the overlay pad's end, and several elements at once, checked by the red pixels'
// centroid against the document's path.
#include "PluginFixture.h"

#include <cctype>

namespace {

// A 60 x 20 bar moving from (80, 60) to (240, 180) over 2 s.
constexpr const char* kMoveDocument = R"(<overlay StartTime="0" EndTime="2" AlphaTransparency="255">
  <Move Path="0 80 60 2 240 180"/>
</overlay>)";

void ExpectBarAt(const std::vector<uint8_t>& frame, double dX, double dY)
{
    const SRedBlob blob = RedBlob(frame, 320, 240);
    EXPECT_NEAR(blob.m_dX, dX, 1.0);
    EXPECT_NEAR(blob.m_dY, dY, 1.0);
    EXPECT_NEAR(blob.m_dArea, 1200, 1200 * 0.06);
}

} // namespace

TEST_F(PluginTest, InspectShowsThePadsAndPropertiesWithDescriptions)
{
    const ProcessResult run = Inspect("orbeloverlay");
    ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
    for (const char* text :
         {"SINK template: 'background'", "SINK template: 'overlay'", "SRC template: 'src'", "Configuration document file",
          "Configuration document text", "Drawing mode", "Unit of the background buffer's running time",
          "(string)BGRA, (string)I420, (string)YV12, (string)YUY2, (string)UYVY, (string)BGR"})
        EXPECT_NE(run.m_sOut.find(text), std::string::npos) << text;
}

// The output has the background's format (the caps after the element demand it, so a
// conversion inside would fail to negotiate), and the bar follows the path in each.
TEST_F(PluginTest, EachBackgroundFormatIsDrawnInItsOwnLayout)
{
    WriteFile("move.xml", kMoveDocument);
    for (const char* format : {"BGRA", "I420", "YV12", "YUY2", "UYVY", "BGR"}) {
        SCOPED_TRACE(format);
        const ProcessResult run = Launch("orbeloverlay name=o location=move.xml ! video/x-raw,format=" +
                                         std::string(format) + ToRgbFile("out.rgb") + Background(format, 25) +
                                         RedOverlay(25));
        ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
        const auto frames = ReadRgb("out.rgb", 320, 240);
        ASSERT_EQ(frames.size(), 25u);
        for (const int index : {0, 12, 24}) {
            SCOPED_TRACE(testing::Message() << "frame " << index);
            const double t = index / 25.0;
            ExpectBarAt(frames[static_cast<size_t>(index)], 80 + 80 * t, 60 + 60 * t);
        }
    }
}

TEST_F(PluginTest, TimeUnitsGiveTheSameFrameForTheSameRunningTime)
{
    struct Case {
        const char* m_sUnit;
        const char* m_sPath;
    };
    for (const Case& c : {Case{"seconds", "0 80 60 2 240 180"}, Case{"milliseconds", "0 80 60 2000 240 180"},
                          Case{"frames", "0 80 60 50 240 180"}}) {
        SCOPED_TRACE(c.m_sUnit);
        WriteFile("unit.xml", std::string("<o AlphaTransparency='255'><Move Path='") + c.m_sPath + "'/></o>");
        const ProcessResult run = Launch(std::string("orbeloverlay name=o location=unit.xml time-unit=") + c.m_sUnit +
                                         ToRgbFile("out.rgb") + Background("BGRA", 30) + RedOverlay(30));
        ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
        const auto frames = ReadRgb("out.rgb", 320, 240);
        ASSERT_EQ(frames.size(), 30u);
        ExpectBarAt(frames[25], 160, 120);
    }
}

TEST_F(PluginTest, TheDocumentPropertyDrawsAsTheFileDoes)
{
    const ProcessResult run = Launch("orbeloverlay name=o document=\"<o AlphaTransparency='255'><Move Path='0 "
                                     "100 50 1 100 50'/></o>\"" +
                                     ToRgbFile("out.rgb") + Background("I420", 3) + RedOverlay(3));
    ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
    const auto frames = ReadRgb("out.rgb", 320, 240);
    ASSERT_EQ(frames.size(), 3u);
    ExpectBarAt(frames[2], 100, 50);
}

// As a compositor's pad: no picture is drawn once the overlay has ended, unless the pad
// repeats its last picture after the end.
TEST_F(PluginTest, AnEndedOverlayDrawsNothingUnlessItsPadRepeats)
{
    WriteFile("move.xml", kMoveDocument);
    for (const bool repeat : {false, true}) {
        SCOPED_TRACE(repeat ? "repeat-after-eos" : "default");
        const ProcessResult run =
            Launch(std::string("orbeloverlay name=o location=move.xml overlay::repeat-after-eos=") +
                   (repeat ? "true" : "false") + ToRgbFile("out.rgb") + Background("BGRA", 20) + RedOverlay(5));
        ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
        const auto frames = ReadRgb("out.rgb", 320, 240);
        ASSERT_EQ(frames.size(), 20u);
        ExpectBarAt(frames[4], 80 + 80 * 4 / 25.0, 60 + 60 * 4 / 25.0);
        if (repeat)
            ExpectBarAt(frames[15], 80 + 80 * 15 / 25.0, 60 + 60 * 15 / 25.0);
        else
            EXPECT_EQ(RedBlob(frames[15], 320, 240).m_dArea, 0);
    }
}

// Three elements, each on a streaming thread of its own: two side by side, and one
// drawing a second bar over the first one's output. Each keeps its overlay on its thread.
TEST_F(PluginTest, SeveralElementsDrawOnTheirOwnThreads)
{
    WriteFile("move.xml", kMoveDocument);
    WriteFile("still.xml", "<o AlphaTransparency='255'><Move Path='0 250 30 1 250 30'/></o>");
    const std::string pipeline =
        "orbeloverlay name=a location=move.xml ! queue ! b.background orbeloverlay name=b location=still.xml" +
        ToRgbFile("chained.rgb") + Background("I420", 20, "a") + RedOverlay(20, "a") + RedOverlay(20, "b") +
        "orbeloverlay name=c location=still.xml" + ToRgbFile("beside.rgb") + Background("YUY2", 20, "c") +
        RedOverlay(20, "c");
    const ProcessResult run = Launch(pipeline);
    ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
    const auto chained = ReadRgb("chained.rgb", 320, 240);
    const auto beside = ReadRgb("beside.rgb", 320, 240);
    ASSERT_EQ(chained.size(), 20u);
    ASSERT_EQ(beside.size(), 20u);
    for (const int index : {0, 10, 19}) {
        SCOPED_TRACE(testing::Message() << "frame " << index);
        const double t = index / 25.0;
        // The two bars of the chain: their joint centroid is the mean of the two centres.
        const SRedBlob both = RedBlob(chained[static_cast<size_t>(index)], 320, 240);
        EXPECT_NEAR(both.m_dArea, 2400, 2400 * 0.06);
        EXPECT_NEAR(both.m_dX, (80 + 80 * t + 250) / 2, 1.0);
        EXPECT_NEAR(both.m_dY, (60 + 60 * t + 30) / 2, 1.0);
        ExpectBarAt(beside[static_cast<size_t>(index)], 250, 30);
    }
}

// Odd sides: the chroma planes' half rows and columns, and GStreamer's padding of a 4:2:0
// luma plane, keep every plane where an element that reads no video meta (filesink) finds
// it: the raw file, parsed again by rawvideoparse, shows the bar in place.
TEST_F(PluginTest, OddSizedBackgroundsKeepTheirPlanes)
{
    WriteFile("still.xml", "<o AlphaTransparency='255'><Move Path='0 100 50 1 100 50'/></o>");
    for (const char* format : {"I420", "YV12", "YUY2", "UYVY", "BGR", "BGRA"}) {
        SCOPED_TRACE(format);
        const std::string caps = std::string("video/x-raw,format=") + format + ",width=321,height=241,framerate=25/1";
        const ProcessResult drawn =
            Launch("orbeloverlay name=o location=still.xml ! " + caps + " ! filesink location=out.raw " +
                   "videotestsrc pattern=black num-buffers=2 ! " + caps + " ! o.background " + RedOverlay(2));
        ASSERT_EQ(drawn.m_nExitCode, 0) << drawn.m_sErr;
        std::string nick = format; // rawvideoparse names formats in lower case
        for (char& c : nick)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const ProcessResult parsed = Launch("filesrc location=out.raw ! rawvideoparse format=" + nick + " width=321 height=241 framerate=25/1" +
                                            ToRgbFile("out.rgb"));
        ASSERT_EQ(parsed.m_nExitCode, 0) << parsed.m_sErr;
        const auto frames = ReadRgb("out.rgb", 321, 241);
        ASSERT_EQ(frames.size(), 2u);
        const SRedBlob blob = RedBlob(frames[1], 321, 241);
        EXPECT_NEAR(blob.m_dX, 100, 1.0);
        EXPECT_NEAR(blob.m_dY, 50, 1.0);
        EXPECT_NEAR(blob.m_dArea, 1200, 1200 * 0.06);
    }
}
