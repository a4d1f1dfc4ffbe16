// Colour through a render: colour bars tagged each way (matrix, range, SD and HD) come
// out of a render with an empty document with their colours, as ffmpeg decodes input and
// output by their own tags, and with tags (read by ffprobe) that state the conversion
// used; untagged ones are taken as players take them, and the render says so.
#include "CliFixture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// An overlay that is never seen: the render leaves the background as it is.
constexpr const char* kEmptyDocument = R"(<overlay StartTime="0" EndTime="1"/>)";

struct Tags {
    std::string m_sRange, m_sSpace, m_sPrimaries, m_sTransfer;
    bool operator==(const Tags&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Tags& t)
    {
        return out << t.m_sRange << "/" << t.m_sSpace << "/" << t.m_sPrimaries << "/" << t.m_sTransfer;
    }
};

// The tags of the matrix (BT.601 as ffmpeg names it for SD video) and range.
Tags TagsOf(const std::string& sMatrix, const std::string& sRange)
{
    const std::string name = sMatrix == "bt709" ? "bt709" : "smpte170m";
    return {sRange, name, name, name};
}

// The largest difference of the mean of any channel over blocks of 16 x 16 pixels that are
// flat in a (within 6 levels, 4 pixels around included: away from the bars' edges, where
// chroma subsampling and the codec blur), and how many blocks there were.
struct Agreement {
    double m_dWorst = 0;
    int m_nBlocks = 0;
};

Agreement FlatBlocks(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width, int height)
{
    constexpr int kBlock = 16, kMargin = 4;
    Agreement agreement;
    const auto at = [width](const std::vector<uint8_t>& p, int x, int y, int c) {
        return p[(static_cast<size_t>(y) * width + x) * 3 + c];
    };
    for (int by = kMargin; by + kBlock + kMargin <= height; by += kBlock)
        for (int bx = kMargin; bx + kBlock + kMargin <= width; bx += kBlock) {
            bool flat = true;
            for (int c = 0; c < 3 && flat; ++c) {
                int low = 255, high = 0;
                for (int y = by - kMargin; y < by + kBlock + kMargin; ++y)
                    for (int x = bx - kMargin; x < bx + kBlock + kMargin; ++x)
                        low = std::min<int>(low, at(a, x, y, c)), high = std::max<int>(high, at(a, x, y, c));
                flat = high - low <= 6;
            }
            if (!flat)
                continue;
            ++agreement.m_nBlocks;
            for (int c = 0; c < 3; ++c) {
                double sa = 0, sb = 0;
                for (int y = by; y < by + kBlock; ++y)
                    for (int x = bx; x < bx + kBlock; ++x)
                        sa += at(a, x, y, c), sb += at(b, x, y, c);
                agreement.m_dWorst = std::max(agreement.m_dWorst, std::fabs(sa - sb) / (kBlock * kBlock));
            }
        }
    return agreement;
}

class ColourTest : public CliTest {
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        WriteFile("empty.xml", kEmptyDocument);
        Ffmpeg({"-f", "lavfi", "-i", "color=c=red:s=16x16", "-frames:v", "1", "ov.png"});
    }

    // Three frames of colour bars in H.264, in the matrix and range given ("bt601" or
    // "bt709", "tv" or "pc"), tagged so unless bTagged is false.
    void MakeBars(const std::string& sName, const std::string& sSize, const std::string& sMatrix,
                  const std::string& sRange, bool bTagged = true) const
    {
        std::vector<std::string> args{"-f", "lavfi", "-i", "smptebars=s=" + sSize + ":r=25:d=0.12", "-vf",
                                      "scale=out_color_matrix=" + sMatrix + ":out_range=" + sRange +
                                          ",format=yuv420p"};
        if (bTagged) {
            const Tags tags = TagsOf(sMatrix, sRange);
            args.insert(args.end(), {"-colorspace", tags.m_sSpace, "-color_primaries", tags.m_sPrimaries,
                                     "-color_trc", tags.m_sTransfer, "-color_range", sRange});
        }
        args.insert(args.end(), {"-c:v", "libx264", "-crf", "12", sName});
        Ffmpeg(args);
    }

    Tags ProbeTags(const std::string& sName) const
    {
        const ProcessResult result =
            RunProcess({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                        "stream=color_range,color_space,color_primaries,color_transfer", "-of",
                        "default=noprint_wrappers=1", sName},
                       m_sFolder);
        std::map<std::string, std::string> fields;
        std::istringstream lines(result.m_sOut);
        for (std::string line; std::getline(lines, line);)
            if (const size_t eq = line.find('='); eq != std::string::npos)
                fields[line.substr(0, eq)] = line.substr(eq + 1);
        return {fields["color_range"], fields["color_space"], fields["color_primaries"], fields["color_transfer"]};
    }

    // The first frame as RGB24, decoded by ffmpeg through the filters given (after what
    // the file's tags say).
    std::vector<uint8_t> FirstRgb(const std::string& sName, const std::string& sFilters, size_t nBytes) const
    {
        std::vector<std::string> args{"-i", sName, "-frames:v", "1"};
        if (!sFilters.empty())
            args.insert(args.end(), {"-vf", sFilters});
        args.insert(args.end(), {"-f", "rawvideo", "-pix_fmt", "rgb24", "first.rgb"});
        Ffmpeg(args);
        std::ifstream file(m_sFolder + "/first.rgb", std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(nBytes, bytes.size()) << sName;
        bytes.resize(nBytes);
        return bytes;
    }

    // Renders the background with the empty document and the options; the output's first
    // frame against the background's (through inputFilters), within dLevels, and the
    // output's tags.
    void ExpectRoundTrip(const std::string& sBackground, int nWidth, int nHeight, const Tags& expected,
                         const std::vector<std::string>& options = {}, const std::string& sInputFilters = "",
                         double dLevels = 2.0)
    {
        std::vector<std::string> args{"render", "empty.xml", "--background", sBackground, "--overlay", "ov.png",
                                      "-o", "out.mp4"};
        args.insert(args.end(), options.begin(), options.end());
        m_oRun = Tool(args);
        ASSERT_EQ(m_oRun.m_nExitCode, 0) << m_oRun.m_sErr;
        EXPECT_EQ(expected, ProbeTags("out.mp4"));
        const size_t bytes = static_cast<size_t>(nWidth) * nHeight * 3;
        const Agreement agreement =
            FlatBlocks(FirstRgb(sBackground, sInputFilters, bytes), FirstRgb("out.mp4", "", bytes), nWidth, nHeight);
        EXPECT_GE(agreement.m_nBlocks, 20) << "too few flat blocks to compare";
        EXPECT_LE(agreement.m_dWorst, dLevels) << "colours moved";
    }

    ProcessResult m_oRun;
};

TEST_F(ColourTest, TaggedBackgroundsKeepTheirColoursAndTags)
{
    struct Case {
        const char* m_sSize;
        int m_nWidth, m_nHeight;
        const char* m_sMatrix;
        const char* m_sRange;
        const char* m_sMode;
    };
    const Case cases[] = {
        {"320x240", 320, 240, "bt601", "tv", "ordinary"},  {"320x240", 320, 240, "bt601", "pc", "ordinary"},
        {"320x240", 320, 240, "bt709", "tv", "ordinary"},  {"1280x720", 1280, 720, "bt709", "tv", "ordinary"},
        {"1280x720", 1280, 720, "bt601", "tv", "ordinary"}, {"1280x720", 1280, 720, "bt709", "pc", "ordinary"},
        // In bgra mode every picture is decoded to BGRA and encoded again.
        {"320x240", 320, 240, "bt709", "tv", "bgra"},      {"320x240", 320, 240, "bt601", "pc", "bgra"},
        {"1280x720", 1280, 720, "bt601", "pc", "bgra"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_sSize << " " << c.m_sMatrix << " " << c.m_sRange << " " << c.m_sMode);
        MakeBars("bars.mp4", c.m_sSize, c.m_sMatrix, c.m_sRange);
        ASSERT_EQ(TagsOf(c.m_sMatrix, c.m_sRange), ProbeTags("bars.mp4")) << "the input is tagged";
        ExpectRoundTrip("bars.mp4", c.m_nWidth, c.m_nHeight, TagsOf(c.m_sMatrix, c.m_sRange), {"--mode", c.m_sMode});
        EXPECT_EQ(m_oRun.m_sOut.find("colour taken as"), std::string::npos) << "nothing is assumed: " << m_oRun.m_sOut;
    }
}

// Untagged backgrounds are taken as players take them (BT.601 below 720 lines, BT.709 from
// 720, limited range), which the render says in one line; the output is tagged with what
// its own conversion used.
TEST_F(ColourTest, UntaggedBackgroundsAreTakenByTheirHeightAndSaySo)
{
    struct Case {
        const char* m_sSize;
        const char* m_sMatrix; // what players take it for
        const char* m_sNote;
        std::vector<std::string> m_oOptions;
        int m_nWidth, m_nHeight;       // of the output
        const char* m_sOutputMatrix;   // by the output's height
        const char* m_sInputFilters;   // the guess, for ffmpeg, which takes every untagged picture as BT.601
        // A reduction from BT.709 to BT.601 converts through RGB, where the bars' blacker
        // than black is clipped; ffmpeg scales the YUV itself: a level more there.
        double m_dLevels;
    };
    const Case cases[] = {
        {"320x240", "bt601", "bars.mp4: colour taken as BT.601 (untagged: below 720 lines), limited range (untagged)",
         {}, 320, 240, "bt601", "setparams=colorspace=smpte170m:range=tv", 2.0},
        {"1280x720", "bt709", "bars.mp4: colour taken as BT.709 (untagged: from 720 lines), limited range (untagged)",
         {}, 1280, 720, "bt709", "setparams=colorspace=bt709:range=tv", 2.0},
        {"1280x720", "bt709", "bars.mp4: colour taken as BT.709 (untagged: from 720 lines), limited range (untagged)",
         {"--size", "320x240"}, 320, 240, "bt601", "setparams=colorspace=bt709:range=tv,scale=320:240", 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_sSize << " to " << c.m_nWidth << "x" << c.m_nHeight);
        MakeBars("bars.mp4", c.m_sSize, c.m_sMatrix, "tv", false);
        ASSERT_EQ((Tags{"unknown", "unknown", "unknown", "unknown"}), ProbeTags("bars.mp4")) << "the input is untagged";
        ExpectRoundTrip("bars.mp4", c.m_nWidth, c.m_nHeight, TagsOf(c.m_sOutputMatrix, "tv"), c.m_oOptions,
                        c.m_sInputFilters, c.m_dLevels);
        EXPECT_NE(m_oRun.m_sOut.find(std::string(c.m_sNote) + "\n"), std::string::npos) << m_oRun.m_sOut;
        std::vector<std::string> quiet{"render", "empty.xml", "--background", "bars.mp4", "--overlay", "ov.png", "-o",
                                       "quiet.mp4", "--quiet"};
        quiet.insert(quiet.end(), c.m_oOptions.begin(), c.m_oOptions.end());
        const ProcessResult run = Tool(quiet);
        ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
        EXPECT_EQ(run.m_sOut, "") << "--quiet says nothing";
    }
}

// A background tagged for only part of its colour keeps that part; the rest is the guess.
TEST_F(ColourTest, PartlyTaggedBackgroundsKeepTheirTaggedPart)
{
    Ffmpeg({"-f", "lavfi", "-i", "smptebars=s=320x240:r=25:d=0.12", "-vf", "scale=out_range=pc,format=yuv420p",
            "-color_range", "pc", "-c:v", "libx264", "-crf", "12", "bars.mp4"});
    ExpectRoundTrip("bars.mp4", 320, 240, TagsOf("bt601", "pc"), {}, "setparams=colorspace=smpte170m");
    EXPECT_NE(m_oRun.m_sOut.find("bars.mp4: colour taken as BT.601 (untagged: below 720 lines), full range\n"),
              std::string::npos)
        << m_oRun.m_sOut;
}

// Every video container takes the tags (H.264 in mkv and mov, VP9 in webm).
TEST_F(ColourTest, EveryVideoOutputTypeCarriesTheTags)
{
    MakeBars("bars.mp4", "320x240", "bt709", "pc");
    for (const char* name : {"out.mkv", "out.mov", "out.webm"}) {
        SCOPED_TRACE(name);
        const ProcessResult run =
            Tool({"render", "empty.xml", "--background", "bars.mp4", "--overlay", "ov.png", "--quiet", "-o", name});
        ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
        EXPECT_EQ(TagsOf("bt709", "pc"), ProbeTags(name));
    }
}

// An overlay drawn into a YUV background is encoded with the background's colour: the
// output, decoded by its tags, shows the overlay's own colour, in ordinary mode (the
// compositor encodes it) and in bgra mode (the whole picture is encoded).
TEST_F(ColourTest, TheOverlayIsDrawnInTheBackgroundsColour)
{
    Ffmpeg({"-f", "lavfi", "-i", "color=c=0xC87828:s=64x64", "-frames:v", "1", "orange.png"});
    struct Case {
        const char* m_sSize;
        int m_nWidth, m_nHeight;
        const char* m_sMatrix;
        const char* m_sRange;
        const char* m_sMode;
    };
    const Case cases[] = {
        {"320x240", 320, 240, "bt709", "tv", "ordinary"},
        {"320x240", 320, 240, "bt709", "pc", "bgra"},
        {"1280x720", 1280, 720, "bt601", "pc", "ordinary"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_sSize << " " << c.m_sMatrix << " " << c.m_sRange << " " << c.m_sMode);
        MakeBars("bars.mp4", c.m_sSize, c.m_sMatrix, c.m_sRange);
        const int cx = c.m_nWidth / 2, cy = c.m_nHeight / 2;
        WriteFile("orange.xml", "<overlay StartTime='0' EndTime='1' centerx='" + std::to_string(cx) + "' centery='" +
                                    std::to_string(cy) + "' AlphaTransparency='255'/>");
        const ProcessResult run = Tool({"render", "orange.xml", "--background", "bars.mp4", "--overlay", "orange.png",
                                        "--mode", c.m_sMode, "-o", "out.mp4"});
        ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
        EXPECT_EQ(TagsOf(c.m_sMatrix, c.m_sRange), ProbeTags("out.mp4"));
        const std::vector<uint8_t> rgb =
            FirstRgb("out.mp4", "", static_cast<size_t>(c.m_nWidth) * c.m_nHeight * 3);
        // The mean of the overlay's middle 16 x 16 pixels.
        double sums[3] = {};
        for (int y = cy - 8; y < cy + 8; ++y)
            for (int x = cx - 8; x < cx + 8; ++x)
                for (int ch = 0; ch < 3; ++ch)
                    sums[ch] += rgb[(static_cast<size_t>(y) * c.m_nWidth + x) * 3 + ch];
        const double expected[3] = {200, 120, 40};
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(expected[ch], sums[ch] / 256, 2.0) << "channel " << ch << " (red, green, blue)";
    }
}

} // namespace

// A render by segments carries the serial render's colour: the parts are written with the
// background's colour and the join keeps their tags, for --jobs and for --segment + join.
TEST_F(ColourTest, SegmentedRendersCarryTheSerialRendersTags)
{
    struct Case {
        const char* m_sMatrix;
        const char* m_sRange;
        bool m_bTagged;
        Tags m_oExpected;
    };
    const Case cases[] = {
        {"bt601", "pc", true, TagsOf("bt601", "pc")}, // full range
        {"bt709", "tv", true, TagsOf("bt709", "tv")}, // BT.709 below 720 lines
        {"bt601", "tv", false, TagsOf("bt601", "tv")}, // untagged: by its height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_sMatrix << " " << c.m_sRange << (c.m_bTagged ? " tagged" : " untagged"));
        // Two seconds, so that the render has segments.
        std::vector<std::string> bars{"-f", "lavfi", "-i", "smptebars=s=320x240:r=25:d=2", "-vf",
                                      std::string("scale=out_color_matrix=") + c.m_sMatrix + ":out_range=" +
                                          c.m_sRange + ",format=yuv420p"};
        if (c.m_bTagged) {
            const Tags tags = TagsOf(c.m_sMatrix, c.m_sRange);
            bars.insert(bars.end(), {"-colorspace", tags.m_sSpace, "-color_primaries", tags.m_sPrimaries,
                                     "-color_trc", tags.m_sTransfer, "-color_range", c.m_sRange});
        }
        bars.insert(bars.end(), {"-c:v", "libx264", "-g", "25", "bars.mp4"});
        Ffmpeg(bars);
        const auto render = [&](const std::string& sOutput, std::vector<std::string> extra) {
            std::vector<std::string> args{"render", "empty.xml", "--background", "bars.mp4", "--overlay", "ov.png",
                                          "-q", "-o", sOutput};
            args.insert(args.end(), extra.begin(), extra.end());
            const ProcessResult run = Tool(args);
            EXPECT_EQ(run.m_nExitCode, 0) << run.m_sErr;
        };
        render("serial.mp4", {"--jobs", "1"});
        render("jobs.mp4", {"--jobs", "3"});
        render("part-0.mkv", {"--segment", "0/2"});
        render("part-1.mkv", {"--segment", "1/2"});
        const ProcessResult join = Tool({"join", "part-0.mkv", "part-1.mkv", "-o", "joined.mp4"});
        ASSERT_EQ(join.m_nExitCode, 0) << join.m_sErr;
        const Tags serial = ProbeTags("serial.mp4");
        EXPECT_EQ(serial, c.m_oExpected);
        EXPECT_EQ(ProbeTags("jobs.mp4"), serial);
        EXPECT_EQ(ProbeTags("joined.mp4"), serial);
    }
}
