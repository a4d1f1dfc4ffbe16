// The parts of a segmented render that need no render: the plan of segments, --segment's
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

namespace {

std::vector<int64_t> Firsts(const std::vector<SegmentSpan>& spans)
{
    std::vector<int64_t> firsts;
    for (const SegmentSpan& span : spans)
        firsts.push_back(span.m_nFirst);
    return firsts;
}

} // namespace

TEST(SegmentPlanTest, BoundariesTakeTheKeyFrameNearestTheEvenSplitWithinReach)
{
    struct Case {
        int64_t m_nFrames, m_nSegments;
        std::vector<int64_t> m_oCandidates, m_oFirsts;
    };
    const Case cases[] = {
        {75, 3, {}, {0, 25, 50}},                      // a still: even
        {75, 3, {25, 50}, {0, 25, 50}},                // keys on the split
        {75, 3, {24, 26, 49, 70}, {0, 24, 49}},        // nearest; the earlier of two as near
        {100, 2, {10, 43, 90}, {0, 50}},               // keys out of reach (6): even
        {100, 2, {74, 45}, {0, 45}},                   // unordered; 45 within reach of 50
        {100, 4, {50, 50, 51}, {0, 25, 50, 75}},       // one key serves one boundary
        {3, 3, {1, 2}, {0, 1, 2}},                     // one frame each
        {5, 3, {4}, {0, 2, 3}},                        // every span keeps a frame
        {7, 1, {3}, {0}},                              // one segment is the whole
        {int64_t{1} << 40, 100000, {}, {}},            // no overflow (checked below)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_nFrames << " frames in " << c.m_nSegments);
        const std::vector<SegmentSpan> spans = PlanSegments(c.m_nFrames, c.m_nSegments, c.m_oCandidates);
        ASSERT_EQ(static_cast<int64_t>(spans.size()), c.m_nSegments);
        int64_t end = 0;
        for (const SegmentSpan& span : spans) {
            EXPECT_EQ(span.m_nFirst, end);
            EXPECT_GE(span.m_nFrames, 1);
            end = span.m_nFirst + span.m_nFrames;
        }
        EXPECT_EQ(end, c.m_nFrames);
        if (!c.m_oFirsts.empty()) {
            EXPECT_EQ(Firsts(spans), c.m_oFirsts);
        }
    }
}

TEST(SegmentPlanTest, EverySegmentStartsOnAKeyFrameAsBalancedAsTheyAllow)
{
    struct Case {
        int64_t m_nFrames, m_nSegments;
        std::vector<int64_t> m_oCandidates, m_oFirsts, m_oFewestFirsts;
    };
    std::vector<int64_t> everyTenth, everyFiftieth;
    for (int64_t frame = 10; frame < 1000; frame += 10)
        everyTenth.push_back(frame);
    for (int64_t frame = 50; frame < 1000; frame += 50)
        everyFiftieth.push_back(frame);
    const int64_t huge = int64_t{1} << 40;
    const Case cases[] = {
        {250, 10, {}, {0}, {0}},                                       // a single key frame (frame 0): one
        {1000, 10, {250, 500, 750}, {0, 250, 500, 750}, {0, 250, 500, 750}}, // sparse: fewer segments
        {1000, 4, everyTenth, {0, 250, 500, 750}, {0, 250, 500, 750}},  // many: the even split
        {1000, 4, {240, 260, 490, 510, 740, 760}, {0, 240, 490, 740}, {0, 240, 490, 740}}, // the earlier of two
        {1000, 13, everyFiftieth,                                       // coarse: 50s and 100s
         {0, 100, 150, 250, 300, 400, 450, 550, 600, 700, 750, 850, 900},
         {0, 100, 200, 300, 400, 500, 600, 700, 800, 900}},            // as long at the longest, fewer
        {100, 3, {95, 96, 97, 98, 99}, {0, 95, 96}, {0, 95}},          // keys bunched at the end
        {100, 3, {0, 100, 150, -5, 50, 50}, {0, 50}, {0, 50}},         // out of range and repeated
        {1000, 1, {500}, {0}, {0}},                                    // one asked
        {1, 4, {}, {0}, {0}},                                          // one frame
        {huge, 3, {huge / 2}, {0, huge / 2}, {0, huge / 2}},           // no overflow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_nFrames << " frames in " << c.m_nSegments);
        for (const bool fewest : {false, true}) {
            const std::vector<SegmentSpan> spans = fewest
                                                       ? PlanFewestOnKeyFrames(c.m_nFrames, c.m_nSegments, c.m_oCandidates)
                                                       : PlanOnKeyFrames(c.m_nFrames, c.m_nSegments, c.m_oCandidates);
            int64_t end = 0;
            for (const SegmentSpan& span : spans) {
                EXPECT_EQ(span.m_nFirst, end);
                EXPECT_GE(span.m_nFrames, 1);
                if (span.m_nFirst > 0) {
                    EXPECT_NE(std::find(c.m_oCandidates.begin(), c.m_oCandidates.end(), span.m_nFirst),
                              c.m_oCandidates.end());
                }
                end = span.m_nFirst + span.m_nFrames;
            }
            EXPECT_EQ(end, c.m_nFrames);
            EXPECT_EQ(Firsts(spans), fewest ? c.m_oFewestFirsts : c.m_oFirsts);
        }
    }
}

TEST(SegmentPlanTest, ASegmentLeftToTheToolIsWorthItsStartUp)
{
    struct Case {
        int m_nWidth, m_nHeight, m_nRateNum, m_nRateDen;
        int64_t m_nFrames;
    };
    const Case cases[] = {
        {1920, 1080, 25, 1, 75},         // three seconds at 1080p
        {1920, 1080, 30000, 1001, 90},   // rounded up
        {1280, 720, 25, 1, 169},         // smaller pictures: more frames
        {160, 90, 25, 1, 4800},          // at most 64 times the frames of 1080p
        {3840, 2160, 25, 1, 24},         // never below the least
        {0, 0, 0, 0, 24},                // nothing known: the least
        {1 << 30, 1 << 30, 25, 1, 24},   // no overflow
        {1920, 1080, 1 << 30, 1, INT32_MAX}, // saturated
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_nWidth << "x" << c.m_nHeight << " at " << c.m_nRateNum << "/"
                                        << c.m_nRateDen);
        EXPECT_EQ(WorthwhileSegmentFrames(c.m_nWidth, c.m_nHeight, c.m_nRateNum, c.m_nRateDen), c.m_nFrames);
    }
    // A short render keeps fewer segments and jobs than the cores: 10 s at 1080p on 13 cores.
    const int64_t shortest = WorthwhileSegmentFrames(1920, 1080, 25, 1);
    const SegmentCount ten = SegmentsForJobs(250, 13, shortest);
    EXPECT_EQ(ten.m_nSegments, 3);
    EXPECT_EQ(ten.m_nJobs, 3);
    const SegmentCount two = SegmentsForJobs(100, 13, shortest);
    EXPECT_EQ(two.m_nSegments, 1);
    EXPECT_EQ(two.m_nJobs, 1);
    const SegmentCount forty = SegmentsForJobs(1000, 13, shortest);
    EXPECT_EQ(forty.m_nSegments, 13);
    EXPECT_EQ(forty.m_nJobs, 13);
}

TEST(SegmentPlanTest, SegmentChoicesAreKOfNWithinRange)
{
    const SegmentChoice choice = ParseSegmentChoice("3/4");
    EXPECT_EQ(choice.m_nIndex, 3);
    EXPECT_EQ(choice.m_nCount, 4);
    EXPECT_EQ(ParseSegmentChoice("0/1").m_nCount, 1);
    for (const char* bad : {"0/0", "5/4", "4/4", "-1/3", "1/x", "1/", "/3", "1", "1/3/4", " 1/3", "1/3 ", "+1/3",
                            "1/100001", "99999999999999999999/3", ""}) {
        SCOPED_TRACE(bad);
        try {
            ParseSegmentChoice(bad);
            ADD_FAILURE() << "accepted";
        } catch (const CToolError& error) {
            EXPECT_EQ(error.ExitCode(), 2);
            EXPECT_EQ(error.Subject(), "--segment");
        }
    }
}

TEST(SegmentPlanTest, JobsGetTwoSegmentsEachWhereTheRenderIsLongEnough)
{
    struct Case {
        int64_t m_nFrames;
        int m_nJobs;
        int64_t m_nSegments;
        int m_nJobsUsed;
    };
    const Case cases[] = {
        {10000, 4, 8, 4}, {75, 3, 3, 3}, {100, 3, 3, 3}, {144, 3, 6, 3}, {30, 8, 1, 1}, {0, 4, 1, 1}, {1000, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_nFrames << " frames on " << c.m_nJobs);
        const SegmentCount count = SegmentsForJobs(c.m_nFrames, c.m_nJobs);
        EXPECT_EQ(count.m_nSegments, c.m_nSegments);
        EXPECT_EQ(count.m_nJobs, c.m_nJobsUsed);
    }
}

TEST(SegmentPlanTest, AKeyFrameStartsTheFirstFrameDueAtOrAfterIt)
{
    EXPECT_EQ(FrameOfKey(1.0, 25, 1, 75), 25);
    EXPECT_EQ(FrameOfKey(1.0 - 1e-6, 25, 1, 75), 25); // rounded to the time base
    EXPECT_EQ(FrameOfKey(1.01, 25, 1, 75), 26);
    EXPECT_EQ(FrameOfKey(1.001, 30000, 1001, 100), 30);
    EXPECT_EQ(FrameOfKey(-0.5, 25, 1, 75), -1);
    EXPECT_EQ(FrameOfKey(3.0, 25, 1, 75), -1);
    EXPECT_EQ(FrameOfKey(std::nan(""), 25, 1, 75), -1);
    EXPECT_EQ(FrameOfKey(1e300, 25, 1, 75), -1);
}

TEST(PartTagsTest, TagsReadBackAsTheRecordAndDifferencesAreNamed)
{
    PartInfo info;
    info.m_nWidth = 160, info.m_nHeight = 90, info.m_nRateNum = 30000, info.m_nRateDen = 1001;
    info.m_sEncoder = "libx264", info.m_sMode = "ordinary", info.m_sTimeUnit = "milliseconds";
    info.m_sDocument = "a b.xml", info.m_sDocumentHash = TextFingerprint("<overlay/>");
    info.m_sBackground = "bg.mp4", info.m_sOverlay = "ov.png", info.m_sAudio = "background";
    info.m_dStart = 0.1, info.m_nTotalFrames = 90, info.m_nSegments = 3, info.m_nSegment = 1;
    info.m_nFirstFrame = 30, info.m_nFrames = 31;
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
    other.m_nHeight = 92;
    EXPECT_EQ(RenderDifference(info, other), "the size");
    other = info, other.m_sDocumentHash = TextFingerprint("<overlay />");
    EXPECT_EQ(RenderDifference(info, other), "the configuration document");
    other = info, other.m_dStart = 0.2;
    EXPECT_EQ(RenderDifference(info, other), "the start");
    other = info, other.m_nSegment = 2, other.m_nFirstFrame = 61;
    EXPECT_EQ(RenderDifference(info, other), ""); // another segment of the same render

    // A span past the render's end, and a file that is no part.
    av_dict_set(&tags, "ORBEL_FRAMES", "61", 0);
    EXPECT_THROW(PartInfoFromTags("p.mkv", tags), CToolError);
    av_dict_set(&tags, "ORBEL_FRAMES", "1e3", 0);
    EXPECT_THROW(PartInfoFromTags("p.mkv", tags), CToolError);
    av_dict_free(&tags);
    try {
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
        Ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=160x90:rate=25:duration=3", "-c:v", "libx264", "-g", "20",
                "-bf", "3", name});
        const ProcessResult probe = RunProcess({"ffprobe", "-v", "error", "-select_streams", "v", "-show_entries",
                                                "packet=pts_time,flags", "-of", "csv=p=0", name},
                                               m_sFolder);
        ASSERT_EQ(probe.m_nExitCode, 0);
        std::vector<double> expected;
        std::istringstream lines(probe.m_sOut);
        for (std::string line; std::getline(lines, line);)
            if (line.find(",K") != std::string::npos)
                expected.push_back(std::stod(line));
        ASSERT_EQ(expected.size(), 4u); // 0, 0.8, 1.6, 2.4 s
        const std::vector<double> seconds = KeyFrameSeconds(m_sFolder + "/" + name);
        ASSERT_EQ(seconds.size(), expected.size());
        for (size_t i = 0; i < seconds.size(); ++i)
            EXPECT_NEAR(seconds[i], expected[i], 1e-3) << i;
    }
    MakeInputs();
    EXPECT_TRUE(KeyFrameSeconds(m_sFolder + "/nothing.mp4").empty());
    EXPECT_EQ(KeyFrameSeconds(m_sFolder + "/ov.png").size(), 1u); // a still: its one picture
}
