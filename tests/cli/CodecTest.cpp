// Encoder choices and outputs with alpha, run as a user runs them: each codec's file as
// ffprobe reads it (codec, layout, profile, colour tags) and its pictures as ffmpeg
// decodes them; the overlay alone over transparency read back with its alpha; wrong
// values refused in one line before any file is made. Frames are tiny and few.
#include "CliFixture.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// A 60 x 20 overlay centred at (48, 32) covers x 18..77, y 22..41 of a 96 x 64 frame.
constexpr int kWidth = 96;
constexpr int kHeight = 64;
constexpr const char* kDocument = "<overlay StartTime='0' EndTime='10' centerx='48' centery='32' "
                                  "AlphaTransparency='%'/>";

std::string Document(int nAlpha)
{
    std::string text = kDocument;
    text.replace(text.find('%'), 1, std::to_string(nAlpha));
    return text;
}

struct Rgba {
    int m_nRed, m_nGreen, m_nBlue, m_nAlpha;
};

class CodecTest : public CliTest {
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        MakeInputs();
        WriteFile("opaque.xml", Document(255));
        WriteFile("half.xml", Document(128));
    }

    // render DOCUMENT over bg.mp4 (or none) into sOutput at 96 x 64, 3 frames, then args.
    ProcessResult Render(const std::string& sDocument, const std::string& sBackground, const std::string& sOutput,
                         const std::vector<std::string>& args) const
    {
        std::vector<std::string> all = {"render",   sDocument, "--background", sBackground, "--overlay", "ov.png",
                                        "-o",       sOutput,   "--size",       "96x64",     "--length",  "0.12",
                                        "--jobs",   "1",       "-q"};
        all.insert(all.end(), args.begin(), args.end());
        return Tool(all);
    }

    // The first video stream's codec, layout, profile, colour tags and alpha_mode tag.
    std::map<std::string, std::string> Stream(const std::string& sName) const
    {
        const ProcessResult result = RunProcess(
            {"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
             "stream=codec_name,pix_fmt,profile,color_space,color_range,color_primaries,color_transfer:stream_tags="
             "alpha_mode",
             "-of", "default=noprint_wrappers=1", sName},
            m_sFolder);
        return ProbeFields(result.m_sOut);
    }

    // Every frame of the file as RGBA, decoded by ffmpeg with the decoder options first.
    std::vector<std::vector<uint8_t>> DecodeRgba(const std::string& sName, const std::vector<std::string>& decoder,
                                                 int nWidth = kWidth, int nHeight = kHeight) const
    {
        return DecodeRaw(sName, decoder, "rgba", 4, nWidth, nHeight);
    }
};

Rgba PixelAt(const std::vector<uint8_t>& frame, int nWidth, int x, int y)
{
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(nWidth) + static_cast<size_t>(x)) * 4;
    return {frame.at(at), frame.at(at + 1), frame.at(at + 2), frame.at(at + 3)};
}

} // namespace

TEST_F(CodecTest, EachCodecWritesTheAskedCodecLayoutAndColourTags)
{
    struct Case {
        std::vector<std::string> m_oArgs;
        const char* m_sOutput;
        const char* m_sCodec;   // as ffprobe names it
        const char* m_sLayout;  // as ffprobe reads it back
        const char* m_sProfile;
        const char* m_sMatrix;  // the colour tags: by the output's height for this untagged background
        int m_nWidth = kWidth, m_nHeight = kHeight;
    };
    const Case cases[] = {
        {{}, "out.mp4", "h264", "yuv420p", "High", "smpte170m"},
        {{"--codec", "h264", "--pix-fmt", "yuv444p10", "--crf", "20", "--preset", "ultrafast"}, "out.mkv", "h264",
         "yuv444p10le", "High 4:4:4 Predictive", "smpte170m"},
        {{"--codec", "h265", "--crf", "30", "--preset", "ultrafast"}, "out.mp4", "hevc", "yuv420p", "Main",
         "smpte170m"},
        {{"--codec", "h265", "--pix-fmt", "yuv422p10", "--preset", "ultrafast"}, "out.mkv", "hevc", "yuv422p10le",
         "Rext", "smpte170m"},
        {{"--preset", "ultrafast", "--crf", "40"}, "out.webm", "vp9", "yuv420p", "Profile 0", "smpte170m"},
        {{"--codec", "vp9", "--pix-fmt", "yuv444p"}, "out.mkv", "vp9", "yuv444p", "Profile 1", "smpte170m"},
        {{"--codec", "prores"}, "out.mov", "prores", "yuv422p10le", "HQ", "smpte170m"},
        // FFmpeg's ProRes decoder reads 4444 as 12 bits; 720 lines are BT.709.
        {{"--codec", "prores", "--pix-fmt", "yuv444p10", "--size", "1280x720", "--length", "0.04"}, "out.mov",
         "prores", "yuv444p12le", "4444", "bt709", 1280, 720},
        {{"--codec", "ffv1"}, "out.mkv", "ffv1", "yuv420p", "unknown", "smpte170m"},
        {{"--codec", "ffv1", "--pix-fmt", "yuv444p10"}, "out.mkv", "ffv1", "yuv444p10le", "unknown", "smpte170m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.m_sOutput) + " " + c.m_sLayout + " " + c.m_sProfile);
        std::remove((m_sFolder + "/" + c.m_sOutput).c_str());
        const ProcessResult run = Render("opaque.xml", "bg.mp4", c.m_sOutput, c.m_oArgs);
        ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
        const auto stream = Stream(c.m_sOutput);
        EXPECT_EQ(stream.at("codec_name"), c.m_sCodec);
        EXPECT_EQ(stream.at("pix_fmt"), c.m_sLayout);
        EXPECT_EQ(stream.at("profile"), c.m_sProfile);
        EXPECT_EQ(stream.at("color_range"), "tv");
        for (const char* tag : {"color_space", "color_primaries", "color_transfer"})
            EXPECT_EQ(stream.at(tag), c.m_sMatrix) << tag;
        // The picture, read back with the tags: the red overlay on the dark grey background.
        const auto frames = DecodeRgba(c.m_sOutput, {}, c.m_nWidth, c.m_nHeight);
        ASSERT_FALSE(frames.empty());
        const Rgba red = PixelAt(frames.front(), c.m_nWidth, 48, 32);
        EXPECT_GT(red.m_nRed, 225);
        EXPECT_LT(std::max(red.m_nGreen, red.m_nBlue), 30);
        const Rgba grey = PixelAt(frames.front(), c.m_nWidth, 4, 4);
        for (const int channel : {grey.m_nRed, grey.m_nGreen, grey.m_nBlue})
            EXPECT_NEAR(channel, 0x30, 6);
    }
}

TEST_F(CodecTest, AnOutputOverTransparencyKeepsAlphaWhereTheOverlayIsTransparent)
{
    struct Case {
        const char* m_sOutput;
        const char* m_sMode;
        std::vector<std::string> m_oDecoder; // ffmpeg's own VP9 decoder drops the alpha plane
        const char* m_sRead;                 // the file ffprobe and ffmpeg read
        const char* m_sCodec;
        const char* m_sLayout;
        const char* m_sAlphaMode; // the WebM tag that says an alpha plane travels beside
    };
    const Case cases[] = {
        {"a.mov", "bgra", {}, "a.mov", "prores", "yuva444p12le", ""},
        {"a.mov", "ordinary", {}, "a.mov", "prores", "yuva444p12le", ""},
        {"a.webm", "bgra", {"-c:v", "libvpx-vp9"}, "a.webm", "vp9", "yuv420p", "1"},
        {"a.mkv", "ordinary", {}, "a.mkv", "ffv1", "yuva444p", ""},
        {"a-%02d.png", "ordinary", {}, "a-01.png", "png", "rgba", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.m_sOutput) + " " + c.m_sMode);
        const ProcessResult run = Render("opaque.xml", "none", c.m_sOutput, {"--mode", c.m_sMode});
        ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
        auto stream = Stream(c.m_sRead);
        EXPECT_EQ(stream["codec_name"], c.m_sCodec);
        EXPECT_EQ(stream["pix_fmt"], c.m_sLayout);
        EXPECT_EQ(stream["TAG:alpha_mode"], c.m_sAlphaMode);
        const auto frames = DecodeRgba(c.m_sRead, c.m_oDecoder);
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(PixelAt(frames.front(), kWidth, 4, 4).m_nAlpha, 0);
        EXPECT_EQ(PixelAt(frames.front(), kWidth, 12, 32).m_nAlpha, 0); // beside the overlay
        const Rgba inside = PixelAt(frames.front(), kWidth, 48, 32);
        EXPECT_EQ(inside.m_nAlpha, 255);
        EXPECT_GT(inside.m_nRed, 225);
        EXPECT_LT(std::max(inside.m_nGreen, inside.m_nBlue), 30);
    }
}

// In ordinary mode the overlay mixes its colour into the transparent destination by its
// alpha; the output's colour is straight all the same, as bgra mode's.
TEST_F(CodecTest, AHalfTransparentOverlayKeepsItsStraightColourInBothModes)
{
    for (const char* mode : {"bgra", "ordinary"}) {
        SCOPED_TRACE(mode);
        const std::string output = std::string(mode) + "-%02d.png";
        const ProcessResult run = Render("half.xml", "none", output, {"--mode", mode});
        ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
        const auto frames = DecodeRgba(std::string(mode) + "-01.png", {});
        ASSERT_EQ(frames.size(), 1u);
        const Rgba inside = PixelAt(frames.front(), kWidth, 48, 32);
        EXPECT_NEAR(inside.m_nAlpha, 128, 2);
        EXPECT_GT(inside.m_nRed, 245);
        EXPECT_EQ(PixelAt(frames.front(), kWidth, 4, 4).m_nAlpha, 0);
    }
}

// A still background splits anywhere: two parts, joined with the alpha plane and the tag.
TEST_F(CodecTest, ParallelSegmentsOfAnAlphaRenderJoinWithTheirAlpha)
{
    const ProcessResult run =
        Render("opaque.xml", "none", "a.webm", {"--length", "2", "--jobs", "2", "--preset", "ultrafast"});
    ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
    EXPECT_EQ(Probe("a.webm").at("nb_read_frames"), "50");
    EXPECT_EQ(Stream("a.webm")["TAG:alpha_mode"], "1");
    const auto frames = DecodeRgba("a.webm", {"-c:v", "libvpx-vp9"});
    ASSERT_EQ(frames.size(), 50u);
    for (const size_t n : {size_t{0}, size_t{25}, size_t{49}}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(PixelAt(frames[n], kWidth, 4, 4).m_nAlpha, 0);
        EXPECT_EQ(PixelAt(frames[n], kWidth, 48, 32).m_nAlpha, 255);
    }
}

TEST_F(CodecTest, PartsEncodedWithOtherSettingsAreNotJoined)
{
    for (const char* k : {"0", "1"}) {
        const std::string segment = std::string(k) + "/2";
        const ProcessResult run = Render("opaque.xml", "bg.mp4", "prores-" + std::string(k) + ".mkv",
                                         {"--codec", "prores", "--segment", segment, "--length", "0.4"});
        ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
    }
    // Intra-only parts join into the container of their codec.
    ProcessResult join = Tool({"join", "prores-0.mkv", "prores-1.mkv", "-o", "joined.mov"});
    ASSERT_EQ(join.m_nExitCode, 0) << join.m_sErr;
    const auto probe = Probe("joined.mov");
    EXPECT_EQ(probe.at("codec_name"), "prores");
    EXPECT_EQ(probe.at("nb_read_frames"), "10");

    const ProcessResult other = Render("opaque.xml", "bg.mp4", "prores-lt.mkv",
                                       {"--codec", "prores", "--pix-fmt", "yuv444p10", "--segment", "1/2",
                                        "--length", "0.4"});
    ASSERT_EQ(other.m_nExitCode, 0) << other.m_sErr;
    join = Tool({"join", "prores-0.mkv", "prores-lt.mkv", "-o", "mixed.mov"});
    EXPECT_EQ(join.m_nExitCode, 1);
    EXPECT_EQ(join.m_sErr, "orbel-overlay: prores-lt.mkv: is a part of another render than prores-0.mkv: the "
                           "encoder's settings (prores_ks yuv422p10le against prores_ks yuv444p10le) differs\n");
    EXPECT_EQ(Files().count("mixed.mov"), 0u);
}

TEST_F(CodecTest, WrongEncoderValuesGetOneLineAndExit2BeforeAnyFile)
{
    struct Case {
        std::string m_sBackground;
        std::string m_sOutput;
        std::vector<std::string> m_oArgs;
        std::string m_sLine;
    };
    const Case cases[] = {
        {"bg.mp4", "out.mp4", {"--crf", "99"},
         "--crf: '99' is above 51: an H.264 or H.265 crf is from 0 to 51 (0: lossless; higher: smaller, worse) (the "
         "scale of x264 and x265)"},
        {"bg.mp4", "out.mkv", {"--codec", "h265", "--preset", "nope"},
         "--preset: 'nope' is not a preset: ultrafast superfast veryfast faster fast medium slow slower veryslow "
         "placebo"},
        {"bg.mp4", "out.mp4", {"--codec", "mpeg2"},
         "--codec: 'mpeg2' is not a codec of the tool: h264|h265|vp9|prores|ffv1"},
        {"bg.mp4", "out.mov", {"--codec", "prores", "--crf", "20"},
         "--crf: ProRes has no crf: its quality is its profile, 422 HQ for 4:2:2 and 4444 for 4:4:4"},
        {"bg.mp4", "out.png", {"--codec", "h264"},
         "--codec: sets a video's encoder; an image or an image sequence has none"},
        {"none", "out.jpg", {}, "--background: none keeps an alpha channel, which JPEG image cannot; write out.png"},
        {"none", "out.mp4", {}, "--background: none keeps an alpha channel, which H.264 in MP4 cannot; write .mov "
                                "(ProRes 4444), .webm (VP9), .mkv (FFV1) or NAME%04d.png"},
        {"none", "out.mov", {"--audio", "background"},
         "--audio: background: --background none has no sound; give none or FILE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sLine);
        const ProcessResult run = Render("opaque.xml", c.m_sBackground, c.m_sOutput, c.m_oArgs);
        EXPECT_EQ(run.m_nExitCode, 2);
        EXPECT_EQ(run.m_sErr, "orbel-overlay: " + c.m_sLine + "\n");
        EXPECT_EQ(Files(), (std::set<std::string>{"bg.mp4", "ov.png", "opaque.xml", "half.xml"}));
    }
    // Without --size there is no frame to draw over.
    std::vector<std::string> args = {"render", "opaque.xml", "--background", "none", "--overlay", "ov.png", "-o",
                                     "out.mov"};
    const ProcessResult run = Tool(args);
    EXPECT_EQ(run.m_nExitCode, 2);
    EXPECT_EQ(run.m_sErr, "orbel-overlay: --background: none needs the output's --size WxH\n");
}
