// The frei0r plugin inside MLT: melt renders a transition through it to a file, read
// back with ffmpeg, the overlay's pixels held to the document's path at known frames.
#include "Frei0rLibrary.h"
#include "Process.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <iterator>

namespace {

constexpr unsigned kWidth = 160;
constexpr unsigned kHeight = 120;

// A quarter-size red overlay (40 x 30) moving from (40, 30) to (120, 90) over 2 s.
constexpr const char* kPathDocument = "<overlay AlphaTransparency='255'><Scale Units='0 0.25 10 0.25'/>"
                                      "<Move Path='0 40 30 2 120 90 10 120 90'/></overlay>";

// 160 x 120 at 25 frames a second, square pixels.
constexpr const char* kProfile = "description=orbel test\nframe_rate_num=25\nframe_rate_den=1\nwidth=160\n"
                                 "height=120\nprogressive=1\nsample_aspect_num=1\nsample_aspect_den=1\n"
                                 "display_aspect_num=4\ndisplay_aspect_den=3\ncolorspace=601\n";

bool Sanitized()
{
#if defined(__has_feature)
#  if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return true;
#  endif
#endif
    return false;
}

class Frei0rMelt : public ::testing::Test {
protected:
    void SetUp() override
    {
        // melt is not instrumented: a sanitized plugin cannot load into it (the sanitizer's
        // run time must come first in the process). The plain build runs these tests.
        if (Sanitized())
            GTEST_SKIP() << "melt cannot load a sanitized plugin";
        setenv("FREI0R_PATH", ORBEL_FREI0R_DIR, 1);
        WriteTextFile(m_oFolder.Path(), "profile.txt", kProfile);
    }

    // melt over a dark grey background track and a red overlay track of nFrames frames,
    // the transition's properties as given, to out.mkv (lossless).
    ProcessResult Melt(int nFrames, const std::vector<std::string>& properties) const
    {
        const std::string out = "out=" + std::to_string(nFrames - 1);
        std::vector<std::string> argv{"melt", "-quiet", "-profile", "profile.txt", "color:0x404040ff", out,
                                      "-track", "color:0xff0000ff", out, "-transition", "frei0r.orbel_overlay",
                                      "in=0", out, "a_track=0", "b_track=1"};
        argv.insert(argv.end(), properties.begin(), properties.end());
        // Two worker threads render frames at once, as MLT does with real_time below zero.
        for (const char* arg : {"-consumer", "avformat:out.mkv", "vcodec=ffv1", "an=1", "real_time=-2"})
            argv.emplace_back(arg);
        return RunProcess(argv, m_oFolder.Path());
    }

    // Every frame of out.mkv as RGB24.
    std::vector<std::vector<uint8_t>> Frames() const
    {
        const ProcessResult decode = RunProcess(
            {"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", "out.mkv", "-f", "rawvideo", "-pix_fmt", "rgb24", "out.rgb"},
            m_oFolder.Path());
        EXPECT_EQ(decode.m_nExitCode, 0) << decode.m_sErr;
        std::ifstream file(m_oFolder.Path() + "/out.rgb", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const size_t frameBytes = static_cast<size_t>(kWidth) * kHeight * 3;
        std::vector<std::vector<uint8_t>> frames;
        for (size_t at = 0; at + frameBytes <= bytes.size(); at += frameBytes)
            frames.emplace_back(bytes.begin() + static_cast<ptrdiff_t>(at),
                                bytes.begin() + static_cast<ptrdiff_t>(at + frameBytes));
        return frames;
    }

    CTempFolder m_oFolder;
};

} // namespace

TEST_F(Frei0rMelt, RendersTheOverlayAlongTheDocumentsPath)
{
    const std::string document = WriteTextFile(m_oFolder.Path(), "path.xml", kPathDocument);
    const ProcessResult run = Melt(50, {"document=" + document});
    ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
    EXPECT_EQ(run.m_sErr.find("orbel_overlay"), std::string::npos) << run.m_sErr;
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 50u);
    for (const int index : {0, 12, 25, 37, 49}) {
        SCOPED_TRACE(testing::Message() << "frame " << index);
        // MLT gives the transition's position over the profile's frame rate as the time.
        const double along = index / 25.0 / 2.0;
        const RedBlob blob = RedPixels(frames[index].data(), kWidth, kHeight, 3);
        EXPECT_NEAR(blob.m_dX, 40 + 80 * along, 1.0);
        EXPECT_NEAR(blob.m_dY, 30 + 60 * along, 1.0);
        EXPECT_NEAR(blob.m_dArea, 1200, 120);
        const uint8_t* corner = frames[index].data();
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(corner[c], 0x40, 3) << "the background, channel " << c;
    }
}

TEST_F(Frei0rMelt, ParametersAreTakenByNameAndByIndex)
{
    // The centre at frame 25 (1 s), the document's times in each unit.
    struct Case {
        const char* m_sPath;
        std::vector<std::string> m_oProperties; // after the document's
    };
    const Case cases[] = {
        {"0 40 30 50 120 90", {"time_unit=frames"}},
        {"0 40 30 50 120 90", {"1=frames"}},
        {"0 40 30 100 120 90", {"time_unit=frames", "frame_rate=50"}},
        {"0 40 30 2000 120 90", {"1=milliseconds"}},
        {"0 40 30 2 120 90", {"time_unit=seconds"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_sPath << " " << c.m_oProperties.back());
        const std::string document =
            WriteTextFile(m_oFolder.Path(), "unit" + std::to_string(n) + ".xml",
                          std::string("<o AlphaTransparency='255'><Scale Units='0 0.25 100000 0.25'/><Move Path='") + c.m_sPath +
                              "'/></o>");
        std::vector<std::string> properties{(n++ % 2 ? "0=" : "document=") + document};
        properties.insert(properties.end(), c.m_oProperties.begin(), c.m_oProperties.end());
        const ProcessResult run = Melt(26, properties);
        ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
        const auto frames = Frames();
        ASSERT_EQ(frames.size(), 26u);
        const RedBlob blob = RedPixels(frames[25].data(), kWidth, kHeight, 3);
        EXPECT_NEAR(blob.m_dX, 80, 1.0);
        EXPECT_NEAR(blob.m_dY, 60, 1.0);
        EXPECT_NEAR(blob.m_dArea, 1200, 120);
    }
}

TEST_F(Frei0rMelt, DocumentThatDoesNotLoadRendersTheBackgroundWithOneMessage)
{
    const std::string missing = m_oFolder.Path() + "/missing.xml";
    const ProcessResult run = Melt(10, {"document=" + missing});
    ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
    const std::string message = "orbel_overlay: document '" + missing + "' cannot be read";
    const size_t at = run.m_sErr.find(message);
    EXPECT_NE(at, std::string::npos) << run.m_sErr;
    EXPECT_EQ(run.m_sErr.find(message, at + 1), std::string::npos) << "once: " << run.m_sErr;
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 10u);
    for (const auto& frame : frames) {
        EXPECT_EQ(RedPixels(frame.data(), kWidth, kHeight, 3).m_dArea, 0);
        EXPECT_NEAR(frame[kWidth * kHeight * 3 / 2], 0x40, 3);
    }
}
