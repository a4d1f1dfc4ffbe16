// The encoder choice's pure parts: what each codec takes and refuses before any file is
// made, the settings a part records, and the straightening of premultiplied colour.
#include "CStraightAlphaSink.h"
#include "CodecTable.h"
#include "EncoderChoice.h"
#include "OutputTarget.h"
#include "ToolError.h"

#include <gtest/gtest.h>

namespace {

// The arguments follow the order of EncoderRequest's fields. An empty optional means the option
// was not given, which differs from giving the default value: a refusal can then blame another
// option.
EncoderRequest Request(std::optional<std::string> codec, std::optional<std::string> crf = {},
                       std::optional<std::string> preset = {}, std::optional<std::string> pixelFormat = {},
                       bool bAlpha = false)
{
    return {std::move(codec), std::move(crf), std::move(preset), std::move(pixelFormat), bAlpha};
}

} // namespace

// Compares the text recorded for a choice. With no codec asked, the output's extension and the
// wish for alpha decide: .mov with alpha gives prores_ks in yuva444p10le, while .mkv with alpha
// gives ffv1. The join refusal in CodecTest quotes texts of this form, so a change of wording here
// shows up there too.
TEST(CodecPartsTest, ChoicesRecordTheEncoderAndItsSettings)
{
    struct Case {
        const char* m_sOutput;
        EncoderRequest m_oRequest;
        const char* m_sSettings;
    };
    // A setting the codec lacks is left out of the text, as crf and preset are for ProRes and
    // FFV1. A layout asked for without its byte order is recorded with it: yuv422p10 becomes
    // yuv422p10le.
    const Case cases[] = {
        {"a.mp4", Request({}), "libx264 yuv420p crf=18 preset=fast"},
        {"a.webm", Request({}), "libvpx-vp9 yuv420p crf=30 preset=fast"},
        {"a.mkv", Request("h265", "28.5", "slow"), "libx265 yuv420p crf=28.5 preset=slow"},
        {"a.mov", Request("prores"), "prores_ks yuv422p10le"},
        {"a.mov", Request({}, {}, {}, {}, true), "prores_ks yuva444p10le"},
        {"a.webm", Request({}, {}, {}, {}, true), "libvpx-vp9 yuva420p crf=30 preset=fast"},
        {"a.mkv", Request({}, {}, {}, {}, true), "ffv1 yuva444p"},
        {"a.mkv", Request("ffv1", {}, {}, "yuv422p10"), "ffv1 yuv422p10le"},
        {"a.mp4", Request("h264", "0", "ultrafast", "yuv444p"), "libx264 yuv444p crf=0 preset=ultrafast"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sOutput + std::string(" ") + c.m_sSettings);
        // The container type comes from the name alone, so no file has to exist for these cases.
        const EncoderChoice choice = ChooseEncoder(*OutputTargetOf(c.m_sOutput).m_pType, c.m_oRequest);
        EXPECT_EQ(EncoderSettingsText(choice), c.m_sSettings);
    }
}

// Checks the whole line and not a part of it, since users see it as it stands. The option named
// depends on what was given: alpha in .mp4 without a codec blames --background, but alpha with
// h264 asked for in .mkv blames --codec.
TEST(CodecPartsTest, WrongChoicesAreRefusedInOneLineNamingTheOption)
{
    struct Case {
        const char* m_sOutput;
        EncoderRequest m_oRequest;
        const char* m_sLine;
    };
    // The form of a crf depends on the codec: 20.5 is refused for VP9, which takes whole numbers,
    // while the test above accepts 28.5 for H.265.
    const Case cases[] = {
        {"a.mp4", Request("h264", "99"),
         "--crf: '99' is above 51: an H.264 or H.265 crf is from 0 to 51 (0: lossless; higher: smaller, worse) (the "
         "scale of x264 and x265)"},
        {"a.webm", Request({}, "20.5"),
         "--crf: '20.5' is not a whole number: a VP9 crf is from 0 to 63 (0: best; higher: smaller, worse) (the "
         "scale of libvpx)"},
        {"a.mov", Request("prores", "10"),
         "--crf: ProRes has no crf: its quality is its profile, 422 HQ for 4:2:2 and 4444 for 4:4:4"},
        {"a.mkv", Request("ffv1", "10"), "--crf: FFV1 has no crf: it is lossless"},
        {"a.mp4", Request({}, {}, "nope"),
         "--preset: 'nope' is not a preset: ultrafast superfast veryfast faster fast medium slow slower veryslow "
         "placebo"},
        {"a.mkv", Request("ffv1", {}, "fast"), "--preset: FFV1 has no presets"},
        {"a.mp4", Request("av1"), "--codec: 'av1' is not a codec of the tool: h264|h265|vp9|prores|ffv1"},
        {"a.mp4", Request("prores"), "--codec: prores: H.264 in MP4 (.mp4) cannot carry ProRes video"},
        {"a.webm", Request("h264"), "--codec: h264: VP9 in WebM (.webm) cannot carry H.264 video"},
        {"a.mov", Request("prores", {}, {}, "yuv420p"),
         "--pix-fmt: 'yuv420p' is not a layout ProRes takes here: yuv422p10le yuv444p10le yuva444p10le"},
        {"a.mp4", Request({}, {}, {}, "rgb24"), "--pix-fmt: 'rgb24' is not a layout H.264 takes here: yuv420p "
                                                "yuv422p yuv444p yuv420p10le yuv422p10le yuv444p10le"},
        {"a.mov", Request("prores", {}, {}, "yuv444p10", true),
         "--pix-fmt: 'yuv444p10' has no alpha plane, which --background none keeps: yuva444p10le"},
        {"a.mkv", Request("h264", {}, {}, {}, true),
         "--codec: h264: H.264 has no alpha channel, which --background none keeps; use prores, vp9 or ffv1"},
        {"a.mp4", Request({}, {}, {}, {}, true),
         "--background: none keeps an alpha channel, which H.264 in MP4 cannot; write .mov (ProRes 4444), .webm "
         "(VP9), .mkv (FFV1) or NAME%04d.png"},
        {"a.mov", Request("vp9", {}, {}, {}, true),
         "--codec: vp9: its alpha channel travels in WebM or Matroska, not in H.264 in QuickTime; write .webm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sLine);
        try {
            // The returned choice is dropped, because only the exception matters here.
            ChooseEncoder(*OutputTargetOf(c.m_sOutput).m_pType, c.m_oRequest);
            // Reached only if nothing was thrown. The failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << "accepted";
        } catch (const CToolError& error) {
            EXPECT_EQ(error.Line(), c.m_sLine);
            // The same exit code that CodecTest expects from the whole program for wrong values.
            EXPECT_EQ(error.ExitCode(), 2);
        }
    }
}

// A build of FFmpeg without an encoder: the lookup names the codec and the encoder.
TEST(CodecPartsTest, AnEncoderThisFfmpegLacksIsNamed)
{
    // An invented encoder name makes the lookup fail whatever the installed FFmpeg holds. The
    // refusal quotes the first two fields, the codec's option name and the encoder's name, and not
    // the display name H.266.
    const CodecDefinition missing{"h266", "libnosuch266", "H.266", AV_PIX_FMT_YUV420P, AV_PIX_FMT_NONE,
                                  nullptr,  0.0,            PresetKind::None, false};
    try {
        RequireEncoder(missing);
        ADD_FAILURE() << "found";
    } catch (const CToolError& error) {
        EXPECT_EQ(error.Line(), "--codec: h266: this FFmpeg has no libnosuch266 encoder (ffmpeg -encoders lists "
                                "those it has)");
        EXPECT_EQ(error.ExitCode(), 2);
    }
    // Every codec of the table is found in this build (the installed FFmpeg has them all).
    for (const CodecDefinition& codec : Codecs())
        EXPECT_NO_THROW(RequireEncoder(codec)) << codec.m_sEncoder;
}

// Straight colour is the premultiplied value times 255 divided by alpha. For the first case 127 *
// 255 / 128 is just over 253, so red becomes 253 while alpha stays 128.
TEST(CodecPartsTest, PremultipliedColourIsStraightenedByItsAlpha)
{
    struct Case {
        unsigned char m_oIn[4]; // B, G, R, A
        unsigned char m_oOut[4];
    };
    // Alpha 0 has to be a case of its own, as the division has no result there. With alpha 1, a
    // red of 200 would give 51000, which has to be held at 255 and not wrap round in a byte.
    const Case cases[] = {
        {{0, 0, 127, 128}, {0, 0, 253, 128}},    // half transparent red
        {{10, 20, 30, 0}, {10, 20, 30, 0}},      // transparent: left alone
        {{10, 20, 30, 255}, {10, 20, 30, 255}},  // opaque: left alone
        {{1, 0, 200, 1}, {255, 0, 255, 1}},      // more than the alpha allows: at most 255
        {{64, 64, 64, 64}, {255, 255, 255, 64}}, // premultiplied white
    };
    for (const Case& c : cases) {
        // StraightenRow changes the pixels in place, so it gets a copy and the case keeps its
        // input for the failure message.
        unsigned char pixel[4] = {c.m_oIn[0], c.m_oIn[1], c.m_oIn[2], c.m_oIn[3]};
        StraightenRow(pixel, 1);
        // Runs over all four bytes, so a change to alpha fails as well.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(pixel[i], c.m_oOut[i]) << "channel " << i << " of " << int(c.m_oIn[i]);
    }
}
