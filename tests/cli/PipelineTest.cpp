// The render's pipeline of threads seen from outside: its PNG sequence is byte for byte
// what the overlay object draws in one plain loop over the same decoded pictures, it
// reports each stage's time, and an interrupted sequence leaves none of its files.
#include "CFrameConverterHelper.h"
#include "CImageWriter.h"
#include "CMediaInput.h"
#include "COverlayHost.h"
#include "CliFixture.h"
#include "OutputTarget.h"
#include "TimeUnit.h"

#include <signal.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

namespace {

// A keyed, scaled, turning, moving overlay that fades in, over the whole second.
std::string KeyedDocument(const std::string& root)
{
    return "<" + root + R"( StartTime="0" EndTime="1" centerx="160" centery="120" AlphaTransparency="255">
  <Move Path="0 100 90  1 220 150"/>
  <Scale Units="0 0.5  1 0.9"/>
  <Rotate Units="0 0  1 75"/>
  <ChromokeySetting color="65280" threshold="60"/>
  <VideoComposeBegin Time="0.4" effectid="1"/>
</)" + root + ">";
}

std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The PNG files of frames 0 .. nFrames - 1 drawn by one overlay object in a plain loop on
// this thread: each destination the background's picture (in its own code, or BGRA), drawn
// into after SetTime with the frame's time, encoded as the sequence's files are.
std::vector<std::vector<uint8_t>> PlainLoop(const std::string& folder, const std::string& document, bool bgra,
                                            int nFrames)
{
    const CComSession session;
    COverlayHost host;
    EXPECT_TRUE(host.Configure(document));
    CMediaInput background(folder + "/bg.mp4", 0.0, 0), overlay(folder + "/key.png", 0.0, 0);
    CFrameConverterHelper converter;
    CImageEncoder encoder(*OutputTargetOf("x-%d.png").m_pType);
    std::vector<std::vector<uint8_t>> files;
    for (int i = 0; i < nFrames; ++i) {
        const double seconds = static_cast<double>(i) / 25;
        ComPtr<IVideoFrame> picture = background.PictureAt(seconds);
        LONG code = CSP_BGRA;
        if (!bgra)
            picture->GetColorSpace(&code);
        ComPtr<IVideoFrame> destination = converter.Convert(picture.Get(), code, 320, 240);
        if (destination.Get() == picture.Get()) {
            ComPtr<IUnknown> copy;
            EXPECT_EQ(picture->Duplicate(DUPLICATE_DEEP, copy.Put()), S_OK);
            destination = copy.Query<IVideoFrame>();
        }
        host.Overlay()->SetTime(OverlayTime(TimeUnit::Seconds, i, 25, 1));
        EXPECT_EQ(host.Overlay()->DrawFrame(destination.Get(), overlay.PictureAt(seconds).Get()), S_OK);
        files.push_back(encoder.Encode(destination.Get()));
    }
    return files;
}

} // namespace

TEST_F(CliTest, APngSequenceThroughThePipelineIsThePlainLoopsByteForByte)
{
    Ffmpeg({"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=1", "-pix_fmt", "yuv420p", "bg.mp4"});
    // A picture on a key-green field.
    Ffmpeg({"-f", "lavfi", "-i", "color=c=0x00FF00:s=120x80", "-f", "lavfi", "-i", "testsrc=s=80x50", "-filter_complex",
            "[0][1]overlay=20:15", "-frames:v", "1", "key.png"});
    for (const std::string root : {"overlay", "bgra"}) {
        SCOPED_TRACE(root);
        WriteFile(root + ".xml", KeyedDocument(root));
        const ProcessResult run = Tool({"render", root + ".xml", "--background", "bg.mp4", "--overlay", "key.png",
                                        "--quiet", "-o", root + "-%02d.png"});
        ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
        const std::vector<std::vector<uint8_t>> expected = PlainLoop(m_sFolder, KeyedDocument(root), root == "bgra", 25);
        for (int i = 0; i < 25; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "-%02d.png", i + 1);
            EXPECT_TRUE(FileBytes(m_sFolder + "/" + root + name) == expected[static_cast<size_t>(i)])
                << root << name << " differs from the plain loop's frame " << i;
        }
        EXPECT_FALSE(expected.front() == expected.back()) << "the frames change over the render";
    }
}

TEST_F(CliTest, TimingsGiveEachStagesBusyTimeItsShareAndTheRate)
{
    MakeInputs();
    WriteFile("good.xml", "<o AlphaTransparency='255' centerx='100' centery='100'/>");
    // The stages' shares belong to one job's pipeline: the serial render reports them.
    const ProcessResult run = Tool({"render", "good.xml", "--background", "bg.mp4", "--overlay", "ov.png", "--quiet",
                                    "--timings", "--jobs", "1", "-o", "out.mp4"});
    ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
    const std::regex line(R"(timings: 50 frames in ([0-9.]+) s \(([0-9.]+) fps\); busy: decode ([0-9.]+) s \(([0-9]+) %\), )"
                          R"(draw ([0-9.]+) s \(([0-9]+) %\), encode ([0-9.]+) s \(([0-9]+) %\) of the wall time\n)");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(run.m_sErr, match, line)) << run.m_sErr;
    // Seconds are printed to the millisecond, the rate to a tenth, shares to a percent:
    // what is read back is within those roundings of what was printed.
    constexpr double kSecond = 0.0005;
    const double wall = std::stod(match[1]);
    ASSERT_GT(wall, 2 * kSecond);
    EXPECT_NEAR(std::stod(match[2]), 50 / wall, 0.05 + 50 * kSecond / (wall * (wall - kSecond)));
    for (int stage = 0; stage < 3; ++stage) {
        const double busy = std::stod(match[3 + 2 * stage]);
        // Drawing this small overlay 50 times can round to 0 ms; encoding 50 frames cannot.
        EXPECT_GE(busy, 0.0);
        if (stage == 2)
            EXPECT_GT(busy, 0.0);
        EXPECT_LE(busy, wall) << "a stage is busy within the wall time";
        EXPECT_NEAR(std::stod(match[4 + 2 * stage]), 100 * busy / wall,
                    0.5 + 100 * kSecond * (1 / (wall - kSecond) + (busy + kSecond) / (wall * (wall - kSecond))));
    }
}

TEST_F(CliTest, AnInterruptedSequenceLeavesNoneOfItsFiles)
{
    MakeInputs();
    WriteFile("good.xml", "<o AlphaTransparency='255' centerx='100' centery='100'/>");
    CRunningProcess render({ORBEL_TOOL, "render", "good.xml", "--background", "bg.mp4", "--overlay", "ov.png",
                            "--length", "600", "-o", "seq-%05d.png"},
                           m_sFolder);
    // Interrupt once a few frames are waiting under their temporary names.
    size_t waiting = 0;
    for (int i = 0; i < 400 && waiting < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        waiting = 0;
        for (const std::string& name : Files())
            waiting += name.find(".seq-") == 0 ? 1 : 0;
    }
    EXPECT_GE(waiting, 5u) << "frames are written while rendering";
    render.Signal(SIGINT);
    const ProcessResult run = render.Wait();
    EXPECT_EQ(run.m_nExitCode, 130);
    EXPECT_EQ(run.m_sErr, "orbel-overlay: interrupted; no output written\n");
    for (const std::string& name : Files())
        EXPECT_TRUE(name.find("seq") == std::string::npos) << name << " is left";
}
