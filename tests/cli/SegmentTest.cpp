// A render cut into segments, end to end: --jobs against the serial render, --segment
// and join against --jobs, and what join refuses; ffprobe and ffmpeg are the oracles.
#include "CliFixture.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <regex>
#include <chrono>
#include <sstream>
#include <thread>

namespace {

// A transition in and out, a spiral and a Bezier path, in milliseconds so that every
// time is whole: the overlay's state at a frame comes from the frame's time alone, or
// a segment starting mid-way would draw otherwise than the serial render.
constexpr const char* kMovingDocument = R"(<overlay StartTime="0" EndTime="3000" centerx="20" centery="45" AlphaTransparency="200">
  <CubicBezierCurve Time="0 1500 3000" Points="20 45  50 10  90 10  80 45  70 80  120 80  140 45"/>
  <MovePreset PresetName="Spiral" TimeBegin="500" TimeEnd="2500" CurlsCount="2" SpiralRadius="15" FromCenter="0"/>
  <Scale Units="0 0.5  1500 1.2  3000 0.8"/>
  <Rotate Units="0 0  3000 270"/>
  <VideoComposeBegin Time="800" effectid="20"/>
  <VideoComposeEnd Time="800" effectid="26"/>
</overlay>)";

// A spiral with no path under it: each frame's offset is added to the centre the
// previous frame left, so a segment must begin from the serial render's state.
constexpr const char* kSpiralDocument = R"(<overlay StartTime="0" EndTime="3000" centerx="80" centery="45" AlphaTransparency="255">
  <MovePreset PresetName="Spiral" TimeBegin="500" TimeEnd="2500" CurlsCount="2" SpiralRadius="3" FromCenter="0"/>
  <Scale Units="500 0.5  2500 1.5"/>
</overlay>)";

class SegmentTest : public CliTest {
protected:
    // A 160 x 90 background of 3 s at 25 fps with a key frame every 24 frames (so the
    // segments of an even split move to them), a 40 x 20 overlay, the document.
    void MakeSegmentInputs() const
    {
        Ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=160x90:rate=25:duration=3", "-c:v", "libx264", "-g", "24",
                "bg.mp4"});
        Ffmpeg({"-f", "lavfi", "-i", "color=c=red:size=40x20", "-frames:v", "1", "ov.png"});
        WriteFile("moving.xml", kMovingDocument);
        WriteFile("spiral.xml", kSpiralDocument);
    }

    ProcessResult Render(const std::string& sOutput, std::vector<std::string> extra,
                         const std::string& sDocument = "moving.xml") const
    {
        std::vector<std::string> args{"render", sDocument, "--time-unit", "milliseconds", "--background", "bg.mp4",
                                      "-o",     sOutput,      "-q"};
        // The still overlay unless another is given.
        if (std::find(extra.begin(), extra.end(), "--overlay") == extra.end())
            args.insert(args.end(), {"--overlay", "ov.png"});
        args.insert(args.end(), extra.begin(), extra.end());
        return Tool(args);
    }

    // The lines of ffprobe's csv for the video stream's frames or packets.
    std::vector<std::string> ProbeList(const std::string& sName, const std::string& sEntries) const
    {
        const ProcessResult run = RunProcess({"ffprobe", "-v", "error", "-select_streams", "v", "-show_entries",
                                              sEntries, "-of", "csv=p=0:nk=1", sName},
                                             m_sFolder);
        EXPECT_EQ(run.m_nExitCode, 0) << run.m_sErr;
        std::vector<std::string> lines;
        std::istringstream text(run.m_sOut);
        for (std::string line; std::getline(text, line);)
            if (!line.empty())
                lines.push_back(line.substr(0, line.find(','))); // side data after the field
        return lines;
    }

    // The frames that are key frames.
    std::vector<size_t> KeyFrames(const std::string& sName) const
    {
        std::vector<size_t> keys;
        const std::vector<std::string> flags = ProbeList(sName, "frame=key_frame");
        for (size_t i = 0; i < flags.size(); ++i)
            if (flags[i] == "1")
                keys.push_back(i);
        return keys;
    }

    // ffmpeg's PSNR of b against a: {average, the lowest frame's}.
    std::pair<double, double> Psnr(const std::string& sA, const std::string& sB) const
    {
        const ProcessResult run = RunProcess({"ffmpeg", "-nostdin", "-i", sA, "-i", sB, "-lavfi", "psnr", "-f",
                                              "null", "-"},
                                             m_sFolder);
        EXPECT_EQ(run.m_nExitCode, 0) << run.m_sErr;
        const size_t average = run.m_sErr.find("average:"), lowest = run.m_sErr.find("min:");
        if (average == std::string::npos || lowest == std::string::npos)
            return {0.0, 0.0};
        return {std::stod(run.m_sErr.substr(average + 8)), std::stod(run.m_sErr.substr(lowest + 4))};
    }

    std::string Bytes(const std::string& sName) const
    {
        const ProcessResult run = RunProcess({"cat", sName}, m_sFolder);
        EXPECT_EQ(run.m_nExitCode, 0) << sName;
        return run.m_sOut;
    }
};

} // namespace

TEST_F(SegmentTest, APngSequenceBySegmentsIsTheSerialRenderByteForByte)
{
    MakeSegmentInputs();
    // A moving video overlay: each segment's overlay input starts at the segment's time.
    Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=40x20:rate=25:duration=4", "-c:v", "libx264", "-g", "30", "ov.mp4"});
    struct Case {
        std::string m_sDocument;
        std::vector<std::string> m_oOptions;
        size_t m_nFrames;
    };
    const Case cases[] = {
        {"moving.xml", {"--overlay", "ov.png"}, 75},
        {"moving.xml", {"--overlay", "ov.mp4", "--start", "0.4"}, 65},
        // Past the document's window the overlay keeps the last frame's centre, factor
        // and angle; past the background's end the background holds its last picture.
        {"moving.xml", {"--overlay", "ov.png", "--length", "4.5"}, 113},
        {"spiral.xml", {"--overlay", "ov.png"}, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sDocument + " " + c.m_oOptions[1] + " " + std::to_string(c.m_nFrames));
        std::filesystem::remove_all(m_sFolder + "/serial");
        std::filesystem::remove_all(m_sFolder + "/jobs");
        std::filesystem::create_directory(m_sFolder + "/serial");
        std::filesystem::create_directory(m_sFolder + "/jobs");
        std::vector<std::string> options = c.m_oOptions;
        options.insert(options.end(), {"--jobs", "1"});
        ProcessResult run = Render("serial/f-%03d.png", options, c.m_sDocument);
        ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
        options.back() = "3";
        run = Render("jobs/f-%03d.png", options, c.m_sDocument);
        ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
        size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_sFolder + "/serial")) {
            const std::string name = entry.path().filename().string();
            SCOPED_TRACE(name);
            ++count;
            EXPECT_EQ(Bytes("jobs/" + name), Bytes("serial/" + name));
        }
        EXPECT_EQ(count, c.m_nFrames);
        EXPECT_EQ(static_cast<size_t>(std::distance(std::filesystem::directory_iterator(m_sFolder + "/jobs"),
                                                    std::filesystem::directory_iterator())),
                  c.m_nFrames);
        // The pictures differ from frame to frame: equal files are not equally empty ones.
        EXPECT_NE(Bytes("serial/f-001.png"), Bytes("serial/f-040.png"));
    }
}

TEST_F(SegmentTest, AVideoByJobsHasTheSerialFramesAndTimesAndStartsSegmentsOnKeyFrames)
{
    MakeSegmentInputs();
    struct Case {
        std::string m_sName;
        std::vector<std::string> m_oOptions;
        const char* m_sFrames;
    };
    // Parts keep times in milliseconds: a rate whose frames fall between them is read back
    // to the frames exactly.
    const Case cases[] = {
        {"out.mp4", {}, "75"}, {"out.webm", {}, "75"}, {"ntsc.mp4", {"--fps", "30000/1001"}, "90"}};
    for (const Case& c : cases) {
        const std::string& name = c.m_sName;
        SCOPED_TRACE(name);
        const std::string serial = "serial-" + name, jobs = "jobs-" + name;
        std::vector<std::string> options = c.m_oOptions;
        options.insert(options.end(), {"--jobs", "1"});
        ProcessResult run = Render(serial, options);
        ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
        options.back() = "3";
        options.push_back("--timings");
        run = Render(jobs, options);
        ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
        EXPECT_TRUE(std::regex_match(run.m_sErr, std::regex("timings: [0-9.]+ s for " + std::string(c.m_sFrames) +
                                                            " frames \\([0-9.]+ fps\\) on 3 jobs in 3 segments\n")))
            << run.m_sErr;
        EXPECT_EQ(Probe(jobs).at("nb_read_frames"), c.m_sFrames);
        const std::vector<std::string> times = ProbeList(serial, "frame=pts");
        EXPECT_EQ(std::to_string(times.size()), c.m_sFrames);
        EXPECT_EQ(ProbeList(jobs, "frame=pts"), times);
        EXPECT_EQ(ProbeList(jobs, "frame=duration"), ProbeList(serial, "frame=duration"));
        // Two encodings of the same pictures at the same settings, apart only where a part
        // starts afresh (here 40-42 dB on average, 37-39 dB at the worst frame); a frame
        // drawn at another time, or taken from another place, falls to 12-20 dB.
        const auto [average, lowest] = Psnr(serial, jobs);
        EXPECT_GT(average, 36.0);
        EXPECT_GT(lowest, 33.0);
    }
    // The background's key frames are at 0, 24, 48 and 72: the even split of 75 frames
    // in three (25, 50) moves to the nearest, and each part begins on an IDR picture.
    EXPECT_EQ(KeyFrames("serial-out.mp4"), (std::vector<size_t>{0}));
    EXPECT_EQ(KeyFrames("jobs-out.mp4"), (std::vector<size_t>{0, 24, 48}));
}

TEST_F(SegmentTest, SegmentsBetweenKeyFramesRenderTheSerialFrames)
{
    // One key frame, at frame 0: every later segment's decoder decodes from it, drawing
    // nothing, up to the segment's first frame.
    Ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=160x90:rate=25:duration=3", "-c:v", "libx264", "-g", "1000",
            "-sc_threshold", "0", "bg.mp4"});
    Ffmpeg({"-f", "lavfi", "-i", "color=c=red:size=40x20", "-frames:v", "1", "ov.png"});
    WriteFile("moving.xml", kMovingDocument);
    ASSERT_EQ(KeyFrames("bg.mp4"), (std::vector<size_t>{0}));

    ProcessResult run = Render("serial.mp4", {"--jobs", "1"});
    ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
    run = Render("jobs.mp4", {"--jobs", "3", "--timings"});
    ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
    EXPECT_TRUE(std::regex_match(run.m_sErr, std::regex("timings: [0-9.]+ s for 75 frames \\([0-9.]+ fps\\) on 3 jobs "
                                                        "in 3 segments\n")))
        << run.m_sErr;
    EXPECT_EQ(Probe("jobs.mp4").at("nb_read_frames"), "75");
    EXPECT_EQ(ProbeList("jobs.mp4", "frame=pts"), ProbeList("serial.mp4", "frame=pts"));
    const auto [average, lowest] = Psnr("serial.mp4", "jobs.mp4");
    EXPECT_GT(average, 36.0);
    EXPECT_GT(lowest, 33.0);
    // Each part begins on a picture of its own encoder; a later part carries more decoding
    // before its first frame, so it is no longer than the one before.
    const std::vector<size_t> starts = KeyFrames("jobs.mp4");
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[0], 0u);
    EXPECT_GE(starts[1] - starts[0], starts[2] - starts[1]);
    EXPECT_GE(starts[2] - starts[1], 75 - starts[2]);

    // A PNG sequence so cut is the serial one byte for byte.
    std::filesystem::create_directory(m_sFolder + "/serial");
    std::filesystem::create_directory(m_sFolder + "/jobs");
    run = Render("serial/f-%03d.png", {"--jobs", "1"});
    ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
    run = Render("jobs/f-%03d.png", {"--jobs", "3"});
    ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_sFolder + "/serial")) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        ++count;
        EXPECT_EQ(Bytes("jobs/" + name), Bytes("serial/" + name));
    }
    EXPECT_EQ(count, 75u);
    EXPECT_NE(Bytes("serial/f-001.png"), Bytes("serial/f-060.png"));
}

TEST_F(SegmentTest, PartsOfSegmentJoinedAreTheJobsRenderByteForByte)
{
    MakeSegmentInputs();
    for (const char* k : {"2", "0", "1"}) {
        const ProcessResult run = Render(std::string("part-") + k + ".mkv",
                                         {"--segment", std::string(k) + "/3", "--threads", "1"});
        ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
    }
    EXPECT_EQ(Probe("part-1.mkv").at("nb_read_frames"), "24");
    // In any order on the command line.
    ProcessResult run = Tool({"join", "part-2.mkv", "part-0.mkv", "part-1.mkv", "-o", "joined.mp4"});
    ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
    EXPECT_EQ(run.m_sOut, "joined.mp4: 75 frames from 3 parts\n");
    run = Render("jobs.mp4", {"--jobs", "3", "--threads", "1"});
    ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
    EXPECT_EQ(Bytes("joined.mp4"), Bytes("jobs.mp4"));
    EXPECT_EQ(ProbeList("joined.mp4", "frame=pts").size(), 75u);
    run = Tool({"join", "part-0.mkv", "part-1.mkv", "part-2.mkv", "-o", "joined.mkv"});
    ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
    EXPECT_EQ(ProbeList("joined.mkv", "frame=pts_time"), ProbeList("joined.mp4", "frame=pts_time"));
}

TEST_F(SegmentTest, ABadSegmentChoiceGetsOneLineAndExitTwo)
{
    MakeSegmentInputs();
    struct Case {
        std::string m_sChoice, m_sOutput, m_sLine;
    };
    const std::string notKN = "' is not K/N (segment K of N, from 0/N to N-1/N)\n";
    const Case cases[] = {
        {"0/0", "p.mkv", "orbel-overlay: --segment: '0/0': the count N must be from 1 to 100000\n"},
        {"5/4", "p.mkv", "orbel-overlay: --segment: '5/4': segment K must be from 0 to N-1 = 3\n"},
        {"-1/3", "p.mkv", "orbel-overlay: --segment: '-1/3" + notKN},
        {"1/x", "p.mkv", "orbel-overlay: --segment: '1/x" + notKN},
        {"0/76", "p.mkv", "orbel-overlay: --segment: 76 segments of a render of 75 frames; at most one a frame\n"},
        {"0/2", "p.mp4", "orbel-overlay: p.mp4: a part of --segment is Matroska: give -o NAME.mkv (H.264) or "
                         "NAME.webm (VP9)\n"},
    };
    const auto before = Files();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sChoice);
        const ProcessResult run = Render(c.m_sOutput, {"--segment", c.m_sChoice});
        EXPECT_EQ(run.m_nExitCode, 2);
        EXPECT_EQ(run.m_sErr, c.m_sLine);
        EXPECT_EQ(Files(), before);
    }
}

TEST_F(SegmentTest, PartsThatDoNotFitTogetherAreRefusedNamingThePart)
{
    MakeSegmentInputs();
    for (const char* k : {"0", "1", "2"})
        ASSERT_EQ(Render(std::string("part-") + k + ".mkv", {"--segment", std::string(k) + "/3"}).m_nExitCode, 0);
    ASSERT_EQ(Render("half-1.mkv", {"--segment", "1/2"}).m_nExitCode, 0);
    ASSERT_EQ(Render("short-1.mkv", {"--segment", "1/3", "--length", "2"}).m_nExitCode, 0);
    ASSERT_EQ(Render("webm-1.webm", {"--segment", "1/3"}).m_nExitCode, 0);
    WriteFile("text.mkv", "not a video");
    // A part cut short, its tags kept.
    Ffmpeg({"-i", "part-1.mkv", "-c", "copy", "-frames:v", "10", "-map_metadata", "0", "cut-1.mkv"});
    struct Case {
        std::vector<std::string> m_oParts;
        std::string m_sOutput, m_sLine;
    };
    const Case cases[] = {
        {{"part-0.mkv", "part-2.mkv"}, "j.mp4", "part-2.mkv: is segment 2 of 3, but segment 1 of 3 is missing"},
        {{"part-0.mkv", "part-1.mkv"}, "j.mp4", "part-1.mkv: is segment 1 of 3: segment 2 and after are missing"},
        {{"part-1.mkv", "part-2.mkv"}, "j.mp4", "part-1.mkv: is segment 1 of 3, but segment 0 of 3 is missing"},
        {{"part-0.mkv", "part-1.mkv", "part-1.mkv", "part-2.mkv"}, "j.mp4",
         "part-1.mkv: is segment 1 of 3 again (so is part-1.mkv)"},
        {{"part-0.mkv", "half-1.mkv", "part-2.mkv"}, "j.mp4",
         "half-1.mkv: is a part of another render than part-0.mkv: the segment count differs"},
        {{"part-0.mkv", "short-1.mkv", "part-2.mkv"}, "j.mp4",
         "short-1.mkv: is a part of another render than part-0.mkv: the length differs"},
        {{"part-0.mkv", "webm-1.webm", "part-2.mkv"}, "j.mp4",
         "webm-1.webm: is a part of another render than part-0.mkv: the encoder differs"},
        {{"part-0.mkv", "cut-1.mkv", "part-2.mkv"}, "j.mp4", "cut-1.mkv: is a damaged part: it holds 10 frames, its tags say 24"},
        {{"part-0.mkv", "bg.mp4", "part-2.mkv"}, "j.mp4",
         "bg.mp4: is not a part written by orbel-overlay render --segment (it has no part tags)"},
        {{"part-0.mkv", "text.mkv"}, "j.mp4", "text.mkv: is not a part written by orbel-overlay render --segment"},
        {{"part-0.mkv", "gone.mkv"}, "j.mp4", "gone.mkv: cannot open: No such file or directory"},
        {{"part-0.mkv", "part-1.mkv", "part-2.mkv"}, "j.webm",
         "j.webm: cannot take the parts' h264 video (VP9 in WebM); join into .mp4, .mov or .mkv"},
        {{"part-0.mkv", "part-1.mkv", "part-2.mkv"}, "j-%02d.png",
         "j-%02d.png: join writes a video (.mp4, .mov, .mkv, .webm), not images"},
        {{"part-0.mkv", "part-1.mkv", "part-2.mkv"}, "part-1.mkv",
         "part-1.mkv: is the same file as a part (part-1.mkv): writing it would replace an input; give the output "
         "another name"},
    };
    const auto before = Files();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sLine);
        std::vector<std::string> args{"join"};
        args.insert(args.end(), c.m_oParts.begin(), c.m_oParts.end());
        args.insert(args.end(), {"-o", c.m_sOutput});
        const ProcessResult run = Tool(args);
        EXPECT_EQ(run.m_nExitCode, 1);
        EXPECT_EQ(run.m_sErr, "orbel-overlay: " + c.m_sLine + "\n");
        EXPECT_EQ(Files(), before);
    }
}

TEST_F(SegmentTest, CtrlCStopsEveryJobAndLeavesNoFile)
{
    MakeSegmentInputs();
    for (const char* output : {"long.mp4", "long-%03d.png"}) {
        SCOPED_TRACE(output);
        const auto before = Files();
        CRunningProcess render({ORBEL_TOOL, "render", "moving.xml", "--time-unit", "milliseconds", "--background",
                                "bg.mp4", "--overlay", "ov.png", "--length", "600", "--jobs", "3", "-o", output},
                               m_sFolder);
        // The render is under way once a temporary part or picture exists (the background's
        // key frames, all in its first 3 s, decide how many segments there are).
        bool writing = false;
        for (int i = 0; i < 400 && !writing; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            size_t partial = 0;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(m_sFolder))
                partial += entry.path().filename().string().find(".partial-") != std::string::npos;
            writing = partial >= 1;
        }
        EXPECT_TRUE(writing) << "the jobs write while rendering";
        render.Signal(SIGINT);
        const ProcessResult run = render.Wait();
        EXPECT_EQ(run.m_nExitCode, 130);
        EXPECT_EQ(run.m_sErr, "orbel-overlay: interrupted; no output written\n");
        EXPECT_EQ(Files(), before);
    }
}

TEST_F(SegmentTest, TheNextRunRemovesThePartsAKilledParallelRunLeft)
{
    MakeSegmentInputs();
    CRunningProcess render({ORBEL_TOOL, "render", "moving.xml", "--time-unit", "milliseconds", "--background",
                            "bg.mp4", "--overlay", "ov.png", "--length", "600", "--jobs", "2", "-o", "long.mp4"},
                           m_sFolder);
    const auto PartsFolders = [this] {
        size_t n = 0;
        for (const std::string& name : Files())
            n += name.rfind(".long.mp4.parts-", 0) == 0;
        return n;
    };
    for (int i = 0; i < 400 && PartsFolders() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    render.Signal(SIGKILL);
    EXPECT_EQ(render.Wait().m_nExitCode, 128 + SIGKILL);
    ASSERT_EQ(PartsFolders(), 1u) << "a killed run cannot clean up after itself";
    const ProcessResult run = Render("long.mp4", {"--length", "0.2"});
    ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
    EXPECT_EQ(PartsFolders(), 0u);
}

TEST_F(SegmentTest, OneProgressBarCountsTheFramesOfEveryJob)
{
    MakeSegmentInputs();
    // On a terminal (script gives the tool one; bsdutils is essential in Debian).
    const std::string command = std::string(ORBEL_TOOL) +
                                " render moving.xml --time-unit milliseconds --background bg.mp4 --overlay ov.png"
                                " --length 6 -o out.mp4 --jobs 3";
    const ProcessResult run = RunProcess({"script", "-qec", command, "/dev/null"}, m_sFolder);
    ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
    // Every state of the bar counts the whole render's 150 frames, never a segment's.
    size_t states = 0;
    for (size_t at = run.m_sOut.find(" frames "); at != std::string::npos; at = run.m_sOut.find(" frames ", at + 1)) {
        const size_t slash = run.m_sOut.rfind('/', at);
        ASSERT_NE(slash, std::string::npos);
        EXPECT_EQ(run.m_sOut.substr(slash + 1, at - slash - 1), "150");
        ++states;
    }
    EXPECT_GE(states, 1u);
    EXPECT_NE(run.m_sOut.find("150/150 frames"), std::string::npos) << run.m_sOut;
}
