// The parts of a segmented render that need no render: the key frames a plan may use, --segment's
// words, the parts' tags, and the key frames read from a real file (ffprobe the oracle).
#include "CliFixture.h"
#include "KeyFrameScan.h"
#include "PartTags.h"
#include "SegmentPlan.h"
#include "ToolError.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

extern "C" {
#include <libavutil/dict.h>
}

// Inside means strictly after frame 0 and before the frame count. Of 200 frames, -3, 0, 200 and
// 250 drop out, 199 stays as the last frame, and the repeated 50 is kept once. A render of one
// frame has nothing inside.
TEST(SegmentPlanTest, UsableKeyFramesAreTheDistinctOnesInsideTheRenderSorted)
{
    const int64_t candidates[] = {50, -3, 0, 200, 100, 50, 199, 250, 7};
    EXPECT_EQ(UsableKeyFrames(200, candidates), (std::vector<int64_t>{7, 50, 100, 199}));
    EXPECT_TRUE(UsableKeyFrames(1, candidates).empty());
}

TEST(SegmentPlanTest, SegmentChoicesAreKOfNWithinRange)
{
    // K counts from 0, so 3/4 is the last of four segments and 4/4 below is already out of range.
    const SegmentChoice choice = ParseSegmentChoice("3/4");
    EXPECT_EQ(choice.m_nIndex, 3);
    EXPECT_EQ(choice.m_nCount, 4);
    EXPECT_EQ(ParseSegmentChoice("0/1").m_nCount, 1);
    // Besides range errors, these cover text a lenient number parser would let through: leading or
    // trailing spaces, a plus sign, a third part. 100001 is one above the largest count, and the
    // twenty nines don't fit in 64 bits.
    for (const char* bad : {"0/0", "5/4", "4/4", "-1/3", "1/x", "1/", "/3", "1", "1/3/4", " 1/3", "1/3 ", "+1/3",
                            "1/100001", "99999999999999999999/3", ""}) {
        SCOPED_TRACE(bad);
        try {
            ParseSegmentChoice(bad);
            // Reached only when the bad text is parsed without an exception.
            ADD_FAILURE() << "accepted";
        } catch (const CToolError& error) {
            EXPECT_EQ(error.ExitCode(), 2);
            EXPECT_EQ(error.Subject(), "--segment");
        }
    }
}

TEST(SegmentPlanTest, AKeyFrameStartsTheFirstFrameDueAtOrAfterIt)
{
    EXPECT_EQ(FrameOfKey(1.0, 25, 1, 75), 25);
    EXPECT_EQ(FrameOfKey(1.0 - 1e-6, 25, 1, 75), 25); // rounded to the time base
    // 1.01 s * 25 = 25.25, so the first frame not before the key is 26; rounding to the nearest
    // would give 25, a frame due before it.
    EXPECT_EQ(FrameOfKey(1.01, 25, 1, 75), 26);
    // 1.001 * 30000 / 1001 is exactly 30, so a rounding error just above 30 must not push the
    // answer to 31.
    EXPECT_EQ(FrameOfKey(1.001, 30000, 1001, 100), 30);
    EXPECT_EQ(FrameOfKey(-0.5, 25, 1, 75), -1);
    // 3.0 s * 25 = 75, one past the last frame of a 75 frame render, which is 74.
    EXPECT_EQ(FrameOfKey(3.0, 25, 1, 75), -1);
    EXPECT_EQ(FrameOfKey(std::nan(""), 25, 1, 75), -1);
    // Far beyond the range of a 64-bit integer: converting the product before checking it would be
    // undefined behaviour.
    EXPECT_EQ(FrameOfKey(1e300, 25, 1, 75), -1);
}

TEST(PartTagsTest, TagsReadBackAsTheRecordAndDifferencesAreNamed)
{
    PartInfo info;
    info.m_nWidth = 160, info.m_nHeight = 90, info.m_nRateNum = 30000, info.m_nRateDen = 1001;
    info.m_sEncoder = "libx264", info.m_sMode = "ordinary", info.m_sTimeUnit = "milliseconds";
    info.m_sDocument = "a b.xml", info.m_sDocumentHash = TextFingerprint("<overlay/>");
    info.m_sBackground = "bg.mp4", info.m_sOverlay = "ov.png", info.m_sAudio = "background";
    // 0.1 has no exact binary form, and the check on m_dStart below asks for equality, so the
    // tag's text must carry enough digits to restore the same double.
    info.m_dStart = 0.1, info.m_nTotalFrames = 90, info.m_nSegments = 3, info.m_nSegment = 1;
    info.m_nFirstFrame = 30, info.m_nFrames = 31;
    // av_dict_set allocates the dictionary on the first entry and, with flags 0, copies both
    // strings, so the loop's temporaries may go. The test owns it until av_dict_free.
    AVDictionary* tags = nullptr;
    for (const auto& [key, value] : PartTagsOf(info))
        av_dict_set(&tags, key.c_str(), value.c_str(), 0);
    const PartInfo back = PartInfoFromTags("p.mkv", tags);
    EXPECT_EQ(RenderDifference(info, back), "");
    EXPECT_EQ(back.m_dStart, 0.1);
    EXPECT_EQ(back.m_nSegment, 1);
    EXPECT_EQ(back.m_nFirstFrame, 30);
    EXPECT_EQ(back.m_nFrames, 31);
    EXPECT_EQ(back.m_sDocument, "a b.xml");

    PartInfo other = info;
    // Every variant starts from a fresh copy of info, so just one property differs and the name
    // returned can only be that one.
    other.m_nHeight = 92;
    EXPECT_EQ(RenderDifference(info, other), "the size");
    // One added space changes the fingerprint: documents are compared as text, not by what their
    // XML means.
    other = info, other.m_sDocumentHash = TextFingerprint("<overlay />");
    EXPECT_EQ(RenderDifference(info, other), "the configuration document");
    other = info, other.m_dStart = 0.2;
    EXPECT_EQ(RenderDifference(info, other), "the start");
    // 61 is where segment 1 ends, 30 + 31. Index and span vary between the parts of one render and
    // so don't count as a difference.
    other = info, other.m_nSegment = 2, other.m_nFirstFrame = 61;
    EXPECT_EQ(RenderDifference(info, other), ""); // another segment of the same render

    // A span past the render's end, and a file that is no part.
    av_dict_set(&tags, "ORBEL_FRAMES", "61", 0);
    // The first frame is still 30, and 30 + 61 = 91 is one more than the 90 frames in total.
    EXPECT_THROW(PartInfoFromTags("p.mkv", tags), CToolError);
    av_dict_set(&tags, "ORBEL_FRAMES", "1e3", 0);
    // Frame counts must be plain whole numbers, so exponent notation is refused, not read as 1000.
    EXPECT_THROW(PartInfoFromTags("p.mkv", tags), CToolError);
    av_dict_free(&tags);
    try {
        // A null dictionary is how FFmpeg represents having no tags.
        PartInfoFromTags("p.mkv", nullptr);
        ADD_FAILURE() << "accepted";
    } catch (const CToolError& error) {
        EXPECT_NE(error.Line().find("p.mkv: is not a part"), std::string::npos) << error.Line();
    }
}

TEST_F(CliTest, KeyFrameTimesAreThoseFfprobeReports)
{
    for (const char* name : {"keys.mp4", "keys.mkv"}) {
        SCOPED_TRACE(name);
        // A key frame at least every 20 frames at 25 fps is one each 0.8 s. B-frames make packets'
        // decoding order differ from their display order, so decoding times would not match the
        // pts_time values read below.
        Ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=160x90:rate=25:duration=3", "-c:v", "libx264", "-g", "20",
                "-bf", "3", name});
        const ProcessResult probe = RunProcess({"ffprobe", "-v", "error", "-select_streams", "v", "-show_entries",
                                                "packet=pts_time,flags", "-of", "csv=p=0", name},
                                               m_sFolder);
        ASSERT_EQ(probe.m_nExitCode, 0);
        std::vector<double> expected;
        std::istringstream lines(probe.m_sOut);
        // A key packet's line looks like "0.800000,K__"; stod stops at the comma and yields the
        // time.
        for (std::string line; std::getline(lines, line);)
            if (line.find(",K") != std::string::npos)
                expected.push_back(std::stod(line));
        ASSERT_EQ(expected.size(), 4u); // 0, 0.8, 1.6, 2.4 s
        const std::vector<double> seconds = KeyFrameSeconds(m_sFolder + "/" + name);
        // Equal sizes are required before the loop indexes both lists.
        ASSERT_EQ(seconds.size(), expected.size());
        for (size_t i = 0; i < seconds.size(); ++i)
            EXPECT_NEAR(seconds[i], expected[i], 1e-3) << i;
    }
    MakeInputs();
    // A file that can't be opened yields an empty list, not an exception.
    EXPECT_TRUE(KeyFrameSeconds(m_sFolder + "/nothing.mp4").empty());
    EXPECT_EQ(KeyFrameSeconds(m_sFolder + "/ov.png").size(), 1u); // a still: its one picture
}
