// End to end: real files in, real files out, checked only through FFmpeg's programs.
#include "CliFixture.h"

#include <cmath>
#include <filesystem>

namespace {

// A 60 x 20 red bar moving from (80, 60) to (240, 180), growing from 1 to 2 times its
// size and turning from 0 to 90 degrees over the 2 s window (the last keyframe's time is
// past the last frame, 1.96 s).
constexpr const char* kBarDocument = R"(<overlay StartTime="0" EndTime="2" AlphaTransparency="255">
  <Move Path="0 80 60 2 240 180"/>
  <Scale Units="0 1 2 2"/>
  <Rotate Units="0 0 2 90"/>
</overlay>)";

// The red pixels of an RGB24 frame: their count, centroid (pixel centres at .5) and the
// orientation of their major axis in degrees, clockwise on the picture.
struct Blob {
    double m_dArea = 0, m_dX = 0, m_dY = 0, m_dAngle = 0;
};

// Gathers the count, sums and second moments in one pass, then turns them into area, centroid and
// axis. rgb must hold width * height * 3 bytes, row by row with no padding.
Blob RedBlob(const std::vector<uint8_t>& rgb, int width, int height)
{
    double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            // Strong red with little green and blue: a lossy codec's colour shifts still pass,
            // while a grey such as 0x303030 (48, 48, 48) fails. Each accepted pixel counts as one
            // whole, so a blended edge pixel is either in or out and the area is only near the
            // drawn one.
            if (p[0] > 128 && p[1] < 100 && p[2] < 100) {
                const double cx = x + 0.5, cy = y + 0.5;
                n += 1, sx += cx, sy += cy, sxx += cx * cx, syy += cy * cy, sxy += cx * cy;
            }
        }
    Blob blob;
    // Without red pixels the divisions below would be by zero. The caller gets area 0 at (0, 0),
    // which its position or area check then fails.
    if (n == 0)
        return blob;
    blob.m_dArea = n;
    blob.m_dX = sx / n;
    blob.m_dY = sy / n;
    // Central second moments, the mean of the squares less the square of the mean, so the spread
    // doesn't depend on where the bar lies.
    const double mxx = sxx / n - blob.m_dX * blob.m_dX, myy = syy / n - blob.m_dY * blob.m_dY;
    const double mxy = sxy / n - blob.m_dX * blob.m_dY;
    // Half the angle of (mxx - myy, 2 * mxy) is the major axis. For a level bar mxy is 0 and mxx >
    // myy, giving 0; at 45 degrees mxx equals myy and mxy is positive, giving 90 / 2 = 45. Rows
    // count downward, so positive is clockwise. An axis has no direction: the result lies in -90
    // to 90 and can jump between those ends for an upright bar.
    blob.m_dAngle = 0.5 * std::atan2(2 * mxy, mxx - myy) * 180.0 / M_PI;
    return blob;
}

// The overlay's side after the scale stage: twice the half side cut toward zero, from
// the factor in single precision.
int ScaledSide(double factor, int side)
{
    // The cast drops the fraction of the half side, so the result is always even. At factor 1.24 a
    // side of 60 gives 37.2, cut to 37, so 74; a side of 20 gives 12.4, cut to 12, so 24.
    return 2 * static_cast<int>(static_cast<double>(static_cast<float>(factor)) * side * 0.5);
}

} // namespace

TEST_F(CliTest, RenderedClipPlacesSizesAndTurnsTheOverlayAtKnownTimes)
{
    MakeInputs();
    WriteFile("bar.xml", kBarDocument);
    const ProcessResult run = Tool({"render", "bar.xml", "--background", "bg.mp4", "--overlay", "ov.png", "-o", "out.mp4"});
    ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;

    const auto probe = Probe("out.mp4");
    EXPECT_EQ(probe.at("codec_name"), "h264");
    EXPECT_EQ(probe.at("width"), "320");
    EXPECT_EQ(probe.at("height"), "240");
    EXPECT_EQ(probe.at("r_frame_rate"), "25/1");
    // The document's 2 s window at 25 fps makes 50 frames, 0 to 49.
    EXPECT_EQ(probe.at("nb_read_frames"), "50");

    const auto frames = DecodeRgb("out.mp4", 320, 240);
    // Must stop the test here, since the loop indexes up to frame 37.
    ASSERT_EQ(frames.size(), 50u);
    // Times 0, 0.48, 1 and 1.48 s, so angles 0, 21.6, 45 and 66.6 degrees: all clear of 90, where
    // the measured axis could change sign.
    for (const int index : {0, 12, 25, 37}) {
        SCOPED_TRACE(testing::Message() << "frame " << index);
        const double t = index / 25.0;
        const double factor = 1.0 + t / 2.0;
        // The expected area follows the cut sides, not the exact factor: at frame 12 it is 74 * 24
        // = 1776, where 1.24 squared times 1200 would be about 1845.
        const double area = ScaledSide(factor, 60) * ScaledSide(factor, 20);
        const Blob blob = RedBlob(frames[static_cast<size_t>(index)], 320, 240);
        // Linear between the keyframes: 160 pixels across and 120 down in 2 s, so 80 and 60 a
        // second. At 1 s the centre is (160, 120).
        EXPECT_NEAR(blob.m_dX, 80 + 80 * t, 1.0);
        EXPECT_NEAR(blob.m_dY, 60 + 60 * t, 1.0);
        EXPECT_NEAR(blob.m_dArea, area, area * 0.06);
        EXPECT_NEAR(blob.m_dAngle, 45 * t, 2.0);
    }
}

// The end of the move is written as 2 s, 2000 ms and frame 50, all the same moment at 25 fps,
// while --at stays in seconds. The frame at 1 s is then half way, at (160, 120). If 2000 were read
// as seconds the bar would still be near (80, 60).
TEST_F(CliTest, TimeUnitsGiveTheSameFrameForTheSameMoment)
{
    MakeInputs();
    // The bar's centre at the frame of 1 s, with the document's times in each unit.
    struct Case {
        const char* m_sUnit;
        const char* m_sPath;
    };
    for (const Case& c : {Case{"seconds", "0 80 60 2 240 180"}, Case{"milliseconds", "0 80 60 2000 240 180"},
                          Case{"frames", "0 80 60 50 240 180"}}) {
        SCOPED_TRACE(c.m_sUnit);
        WriteFile("unit.xml", std::string("<o AlphaTransparency='255'><Move Path='") + c.m_sPath + "'/></o>");
        const ProcessResult run = Tool({"render", "unit.xml", "--background", "bg.mp4", "--overlay", "ov.png",
                                        "--time-unit", c.m_sUnit, "--at", "1", "-o", "frame.png"});
        ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
        const auto frames = DecodeRgb("frame.png", 320, 240);
        ASSERT_EQ(frames.size(), 1u);
        const Blob blob = RedBlob(frames[0], 320, 240);
        EXPECT_NEAR(blob.m_dX, 160, 0.6);
        EXPECT_NEAR(blob.m_dY, 120, 0.6);
        // With no Scale or Rotate the bar keeps its 60 x 20 = 1200 pixels. The margin of 30 allows
        // one column of 20 to be lost or gained, but not a row of 60.
        EXPECT_NEAR(blob.m_dArea, 1200, 30);
    }
}

TEST_F(CliTest, EachOutputTypeIsWrittenWithItsCodec)
{
    MakeInputs();
    WriteFile("bar.xml", kBarDocument);
    struct Case {
        const char* m_sName;
        const char* m_sProbed; // the file ffprobe reads
        const char* m_sCodec;
        const char* m_sFrames;
    };
    // --length 0.4 at 25 fps is 10 frames. For the image sequence the tenth file is probed, which
    // holds one picture of its own.
    const Case cases[] = {
        {"out.mkv", "out.mkv", "h264", "10"},   {"out.mov", "out.mov", "h264", "10"},
        {"out.webm", "out.webm", "vp9", "10"},  {"seq-%03d.png", "seq-010.png", "png", "1"},
        {"still.jpg", "still.jpg", "mjpeg", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sName);
        const ProcessResult run = Tool({"render", "bar.xml", "--background", "bg.mp4", "--overlay", "ov.png", "--length",
                                        "0.4", "--size", "160x120", "--quiet", "-o", c.m_sName});
        ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
        EXPECT_EQ(run.m_sOut, "") << "--quiet prints nothing";
        const auto probe = Probe(c.m_sProbed);
        // A missing key is compared as an empty string; at() alone would throw and end the test
        // before the remaining types were tried.
        EXPECT_EQ(probe.count("codec_name") ? probe.at("codec_name") : "", c.m_sCodec);
        EXPECT_EQ(probe.count("width") ? probe.at("width") : "", "160");
        EXPECT_EQ(probe.count("nb_read_frames") ? probe.at("nb_read_frames") : "", c.m_sFrames);
    }
    EXPECT_EQ(Files().count("seq-011.png"), 0u) << "ten frames make ten files, numbered from 1";
    // Temporary names carry ".partial-"; none may remain once the renders have succeeded.
    for (const std::string& name : Files())
        EXPECT_EQ(name.find(".partial-"), std::string::npos) << name;
}

TEST_F(CliTest, BgraModeAndOrdinaryModeDrawTheSamePlacement)
{
    MakeInputs();
    WriteFile("bar.xml", kBarDocument);
    for (const char* mode : {"bgra", "ordinary"}) {
        SCOPED_TRACE(mode);
        const ProcessResult run = Tool({"render", "bar.xml", "--background", "bg.mp4", "--overlay", "ov.png", "--mode",
                                        mode, "--at", "1", "-o", "frame.png"});
        ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
        // The printed summary has to name the requested mode, or a render that used the other one
        // would pass the placement checks too.
        EXPECT_NE(run.m_sOut.find(std::string(mode) + " mode"), std::string::npos) << run.m_sOut;
        const auto frames = DecodeRgb("frame.png", 320, 240);
        ASSERT_EQ(frames.size(), 1u);
        // Each mode is measured against the same expected placement at 1 s, half way through the
        // window, not against the other mode's picture.
        const Blob blob = RedBlob(frames[0], 320, 240);
        EXPECT_NEAR(blob.m_dX, 160, 1.0);
        EXPECT_NEAR(blob.m_dY, 120, 1.0);
        EXPECT_NEAR(blob.m_dAngle, 45, 2.0);
    }
}

TEST_F(CliTest, NamesAreOpenedAsFilesNotAsProtocols)
{
    MakeInputs();
    WriteFile("bar.xml", kBarDocument);
    // "crypto:" is also the prefix of an FFmpeg protocol. Renaming leaves no plain ov.png behind,
    // so a name taken as protocol plus path would find nothing to open and the render would fail.
    std::rename((m_sFolder + "/ov.png").c_str(), (m_sFolder + "/crypto:ov.png").c_str());
    const ProcessResult run = Tool({"render", "bar.xml", "--background", "bg.mp4", "--overlay", "crypto:ov.png", "--at",
                                    "1", "-o", "frame.png"});
    ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
    EXPECT_EQ(Files().count("frame.png"), 1u);
}

TEST_F(CliTest, EveryExampleHasNoTrapsAndShowsItsOverlay)
{
    // The grey background has no pixel that RedBlob counts, so whatever it finds comes from the
    // red overlay.
    Ffmpeg({"-f", "lavfi", "-i", "color=c=0x303030:s=1280x720", "-frames:v", "1", "still.png"});
    Ffmpeg({"-f", "lavfi", "-i", "color=c=red:s=60x20", "-frames:v", "1", "ov.png"});
    int examples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ORBEL_EXAMPLES)) {
        if (entry.path().extension() != ".xml")
            continue;
        ++examples;
        const std::string document = entry.path().string();
        SCOPED_TRACE(document);
        const ProcessResult lint = Tool({"lint", document, "--quiet"});
        EXPECT_EQ(lint.m_nExitCode, 0) << lint.m_sOut;
        const ProcessResult run =
            Tool({"render", document, "--background", "still.png", "--overlay", "ov.png", "--at", "1", "-o", "at1.png"});
        // A failed render ends the whole test, while a lint failure above is recorded and the loop
        // goes on.
        ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
        const auto frames = DecodeRgb("at1.png", 1280, 720);
        ASSERT_EQ(frames.size(), 1u);
        // The examples place and size the overlay differently, so only its visible presence is
        // checked, not an exact area.
        EXPECT_GT(RedBlob(frames[0], 1280, 720).m_dArea, 50.0);
    }
    // Guards against a folder with few or no documents, where the loop would pass having checked
    // little or nothing.
    EXPECT_GE(examples, 6);
}
