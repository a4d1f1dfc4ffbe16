// The sound of a render: which stream the output carries, over which span, copied or
// encoded, and the refusals; checked through FFmpeg's programs.
#include "AudioChoice.h"
#include "CliFixture.h"
#include "HelpLayout.h"
#include "ToolError.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

constexpr const char* kEmptyDocument = "<o AlphaTransparency='255'/>";

// A 1 kHz burst of 5 ms at 1.3 s in 3 s of silence, louder on the left.
constexpr const char* kBurst = "aevalsrc=0.8*sin(2*PI*1000*t)*between(t\\,1.3\\,1.305)|"
                               "0.4*sin(2*PI*1000*t)*between(t\\,1.3\\,1.305):s=44100:d=3";

using Fields = std::map<std::string, std::string>;

// Every stream's fields from ffprobe, in the file's order.
std::vector<Fields> Streams(const std::string& sFolder, const std::string& sName)
{
    const ProcessResult result = RunProcess(
        {"ffprobe", "-v", "error", "-show_entries",
         "stream=codec_type,codec_name,sample_rate,channels,start_time,duration:stream_tags=DURATION", "-of",
         "compact=p=0", sName},
        sFolder);
    std::vector<Fields> streams;
    std::istringstream lines(result.m_sOut);
    for (std::string line; std::getline(lines, line);) {
        Fields fields;
        std::istringstream items(line);
        for (std::string item; std::getline(items, item, '|');)
            if (const size_t eq = item.find('='); eq != std::string::npos)
                fields[item.substr(0, eq)] = item.substr(eq + 1);
        streams.push_back(fields);
    }
    return streams;
}

// The first stream of the type, empty when there is none.
Fields StreamOf(const std::vector<Fields>& streams, const std::string& sType)
{
    for (const Fields& stream : streams)
        if (stream.count("codec_type") && stream.at("codec_type") == sType)
            return stream;
    return {};
}

double Number(const Fields& fields, const std::string& sKey)
{
    const auto found = fields.find(sKey);
    return found == fields.end() || found->second == "N/A" ? NAN : std::strtod(found->second.c_str(), nullptr);
}

// The stream's duration: its own, or Matroska's DURATION tag (H:MM:SS.fraction).
double Duration(const Fields& stream)
{
    const double own = Number(stream, "duration");
    if (!std::isnan(own))
        return own;
    const auto tag = stream.find("tag:DURATION");
    if (tag == stream.end())
        return NAN;
    int hours = 0, minutes = 0;
    double seconds = 0;
    if (std::sscanf(tag->second.c_str(), "%d:%d:%lf", &hours, &minutes, &seconds) != 3)
        return NAN;
    return hours * 3600.0 + minutes * 60.0 + seconds;
}

// The sound of the file's first audio stream as ffmpeg plays it: mono, 48 kHz.
std::vector<float> DecodeSound(const std::string& sFolder, const std::string& sName)
{
    const ProcessResult result = RunProcess({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", sName, "-map", "0:a:0",
                                             "-ac", "1", "-ar", "48000", "-f", "f32le", "sound.raw"},
                                            sFolder);
    EXPECT_EQ(result.m_nExitCode, 0) << result.m_sErr;
    std::ifstream file(sFolder + "/sound.raw", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::remove((sFolder + "/sound.raw").c_str());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::copy_n(bytes.data(), samples.size() * sizeof(float), reinterpret_cast<char*>(samples.data()));
    return samples;
}

// Seconds of the first sample at half the loudest, from the first decoded sample; NaN
// for silence.
double OnsetSeconds(const std::vector<float>& samples)
{
    float peak = 0;
    for (const float s : samples)
        peak = std::max(peak, std::abs(s));
    if (peak < 0.01f)
        return NAN;
    const auto first = std::find_if(samples.begin(), samples.end(), [peak](float s) { return std::abs(s) > peak / 2; });
    return static_cast<double>(first - samples.begin()) / 48000.0;
}

// Seconds of the first audio frame as decoded (after the priming a player skips), on the
// file's clock.
double FirstSoundSeconds(const std::string& sFolder, const std::string& sName)
{
    const ProcessResult result =
        RunProcess({"ffprobe", "-v", "error", "-select_streams", "a:0", "-read_intervals", "%+#5", "-show_entries",
                    "frame=best_effort_timestamp_time", "-of", "default=nw=1:nk=1", sName},
                   sFolder);
    return result.m_sOut.empty() ? NAN : std::strtod(result.m_sOut.c_str(), nullptr);
}

// Seconds of the burst in the file's sound after its first picture.
double BurstSeconds(const std::string& sFolder, const std::string& sName, const Fields& video)
{
    return OnsetSeconds(DecodeSound(sFolder, sName)) + FirstSoundSeconds(sFolder, sName) - Number(video, "start_time");
}

// The MD5 of each packet of the file's first audio stream, in order.
std::vector<std::string> AudioPacketHashes(const std::string& sFolder, const std::string& sName)
{
    const ProcessResult result =
        RunProcess({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_data_hash", "MD5", "-show_entries",
                    "packet=data_hash", "-of", "default=nw=1", sName},
                   sFolder);
    std::vector<std::string> hashes;
    std::istringstream lines(result.m_sOut);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("data_hash=", 0) == 0)
            hashes.push_back(line);
    return hashes;
}

class AudioTest : public CliTest {
protected:
    // "talk.mp4": 3 s of 160 x 90 video at 25 fps with a key frame every second (where
    // renders by segments start) and kBurst in AAC; "still.png" and
    // "ov.png"; the empty document "empty.xml".
    void MakeTalk() const
    {
        Ffmpeg({"-f", "lavfi", "-i", "color=c=0x303030:s=160x90:r=25:d=3", "-f", "lavfi", "-i", kBurst, "-pix_fmt",
                "yuv420p", "-g", "25", "-c:a", "aac", "-shortest", "talk.mp4"});
        Ffmpeg({"-f", "lavfi", "-i", "color=c=0x303030:s=160x90", "-frames:v", "1", "still.png"});
        Ffmpeg({"-f", "lavfi", "-i", "color=c=red:s=16x8", "-frames:v", "1", "ov.png"});
        WriteFile("empty.xml", kEmptyDocument);
    }

    ProcessResult Render(const std::string& sBackground, const std::string& sOutput,
                         const std::vector<std::string>& extra) const
    {
        std::vector<std::string> args{"render", "empty.xml", "--background", sBackground, "--overlay", "ov.png",
                                      "--quiet", "-o", sOutput};
        args.insert(args.end(), extra.begin(), extra.end());
        return Tool(args);
    }
};

} // namespace

TEST(AudioChoiceTest, TheOptionNamesNoneTheBackgroundOrAFile)
{
    struct Case {
        std::optional<std::string> m_sValue;
        AudioSource m_nSource;
        std::string m_sPath;
    };
    const Case cases[] = {
        {std::nullopt, AudioSource::Background, "bg.mp4"}, {"background", AudioSource::Background, "bg.mp4"},
        {"none", AudioSource::None, ""},                   {"./none", AudioSource::File, "./none"},
        {"music.wav", AudioSource::File, "music.wav"},     {"Background", AudioSource::File, "Background"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sValue.value_or("(not given)"));
        const AudioChoice choice = AudioChoiceOf(c.m_sValue, "bg.mp4");
        EXPECT_EQ(choice.m_nSource, c.m_nSource);
        EXPECT_EQ(choice.m_sPath, c.m_sPath);
    }
    EXPECT_THROW(AudioChoiceOf(std::string(), "bg.mp4"), CToolError);
}

TEST_F(AudioTest, TheUsageTextSaysWhatASoundOfAnotherLengthDoes)
{
    const ProcessResult run = Tool({"help"});
    ASSERT_EQ(run.m_nExitCode, 0);
    const std::string help = UnwrappedHelp(run.m_sOut);
    for (const char* piece : {"--audio SOUND the sound of a video output: ", "background (default: the background's first audio stream, from --start)",
                              "FILE (its first audio stream, from its own beginning",
                              "a sound shorter than the render ends where it ends, a longer one is cut to the render "
                              "[background|none|FILE]\n"})
        EXPECT_NE(help.find(piece), std::string::npos) << piece << "\n" << help;
}

TEST_F(AudioTest, TheWholeSoundIsCopiedPacketForPacket)
{
    MakeTalk();
    const std::vector<std::string> source = AudioPacketHashes(m_sFolder, "talk.mp4");
    ASSERT_GT(source.size(), 100u);
    for (const char* output : {"out.mp4", "out.mov", "out.mkv"}) {
        SCOPED_TRACE(output);
        const ProcessResult run = Render("talk.mp4", output, {});
        ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
        EXPECT_EQ(AudioPacketHashes(m_sFolder, output), source);
        const Fields audio = StreamOf(Streams(m_sFolder, output), "audio");
        EXPECT_EQ(audio.count("codec_name") ? audio.at("codec_name") : "", "aac");
        EXPECT_EQ(audio.count("channels") ? audio.at("channels") : "", "2");
    }
}

TEST_F(AudioTest, ACutSpanIsEncodedAndLinedUpWithThePictures)
{
    MakeTalk();
    // From 0.5 s for 1.2 s (30 frames): the burst at 1.3 s of the background is at 0.8 s
    // of the output, measured from the first picture.
    struct Case {
        const char* m_sOutput;
        const char* m_sCodec;
        const char* m_sRate;
        double m_dFrame;     // seconds of one of the encoder's frames
        double m_dTolerance; // of the burst's time: Matroska keeps milliseconds
    };
    const Case cases[] = {
        {"cut.mp4", "aac", "44100", 1024 / 44100.0, 0.0015},
        {"cut.mov", "aac", "44100", 1024 / 44100.0, 0.0015},
        {"cut.mkv", "aac", "44100", 1024 / 44100.0, 0.0025},
        {"cut.webm", "opus", "48000", 960 / 48000.0, 0.0025},
    };
    const std::vector<std::string> source = AudioPacketHashes(m_sFolder, "talk.mp4");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sOutput);
        const ProcessResult run = Render("talk.mp4", c.m_sOutput, {"--start", "0.5", "--length", "1.2"});
        ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
        const std::vector<Fields> streams = Streams(m_sFolder, c.m_sOutput);
        ASSERT_EQ(streams.size(), 2u);
        const Fields video = StreamOf(streams, "video"), audio = StreamOf(streams, "audio");
        ASSERT_FALSE(audio.empty());
        EXPECT_EQ(audio.at("codec_name"), c.m_sCodec);
        EXPECT_EQ(audio.at("sample_rate"), c.m_sRate);
        EXPECT_EQ(audio.at("channels"), "2");
        EXPECT_NEAR(Duration(audio), Duration(video), c.m_dFrame);
        EXPECT_NEAR(Duration(video), 1.2, 0.05);
        EXPECT_NEAR(BurstSeconds(m_sFolder, c.m_sOutput, video), 0.8, c.m_dTolerance);
        EXPECT_NE(AudioPacketHashes(m_sFolder, c.m_sOutput), source) << "encoded, not copied";
    }
}

TEST_F(AudioTest, ASoundThatBeginsAfterThePicturesKeepsItsPlace)
{
    MakeTalk();
    // The sound begins 0.5 s into the file with a burst 0.8 s later, at 1.3 s; from 0.2 s
    // the burst is at 1.1 s, after 0.3 s of silence that lead the sound in.
    Ffmpeg({"-f", "lavfi", "-i", "color=c=0x303030:s=160x90:r=25:d=3", "-itsoffset", "0.5", "-f", "lavfi", "-i",
            "aevalsrc=0.8*sin(2*PI*1000*t)*between(t\\,0.8\\,0.805):s=44100:d=2.5", "-pix_fmt", "yuv420p", "-c:a",
            "aac", "late.mp4"});
    const ProcessResult run = Render("late.mp4", "late-out.mp4", {"--start", "0.2", "--length", "2"});
    ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
    const std::vector<Fields> streams = Streams(m_sFolder, "late-out.mp4");
    const Fields video = StreamOf(streams, "video"), audio = StreamOf(streams, "audio");
    ASSERT_FALSE(audio.empty());
    EXPECT_NEAR(Number(audio, "start_time"), 0.0, 1e-6);
    EXPECT_NEAR(Duration(audio), 2.0, 1024 / 44100.0);
    EXPECT_NEAR(BurstSeconds(m_sFolder, "late-out.mp4", video), 1.1, 0.0015);
}

TEST_F(AudioTest, ASeparateFileIsTakenFromItsOwnBeginningAndCutOrEndedByTheSpan)
{
    MakeTalk();
    // A burst at 0.25 s in 3 s, and half a second of tone; mono PCM.
    Ffmpeg({"-f", "lavfi", "-i", "aevalsrc=0.8*sin(2*PI*1000*t)*between(t\\,0.25\\,0.255):s=44100:d=3", "-c:a",
            "pcm_s16le", "click.wav"});
    Ffmpeg({"-f", "lavfi", "-i", "sine=f=440:d=0.5:r=44100", "-c:a", "pcm_s16le", "short.wav"});
    Ffmpeg({"-f", "lavfi", "-i", "sine=f=440:d=1", "-af", "pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0", "-c:a",
            "pcm_s16le", "six.wav"});
    struct Case {
        const char* m_sBackground;
        const char* m_sAudio;
        const char* m_sOutput;
        std::vector<std::string> m_oOptions;
        const char* m_sCodec;
        const char* m_sChannels;
        double m_dSound; // seconds of the output's sound
        double m_dBurst; // seconds of the burst, NaN without one
    };
    const Case cases[] = {
        // Longer than the span: cut to it; --start moves the background only.
        {"talk.mp4", "click.wav", "music.mp4", {"--start", "1", "--length", "1"}, "aac", "1", 1.0, 0.25},
        {"still.png", "click.wav", "music.webm", {"--length", "1"}, "opus", "1", 1.0, 0.25},
        // Shorter than the span: it ends where it ends, the pictures go on.
        {"still.png", "short.wav", "short.mp4", {"--length", "2"}, "aac", "1", 0.5, NAN},
        // Kept whole, in a container that takes PCM: copied.
        {"still.png", "short.wav", "short.mov", {"--length", "2"}, "pcm_s16le", "1", 0.5, NAN},
        // Channels the encoders take are kept.
        {"still.png", "six.wav", "six.mp4", {"--length", "0.6"}, "aac", "6", 0.6, NAN},
        {"still.png", "six.wav", "six.webm", {"--length", "0.6"}, "opus", "6", 0.6, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sOutput);
        std::vector<std::string> options = c.m_oOptions;
        options.insert(options.end(), {"--audio", c.m_sAudio});
        const ProcessResult run = Render(c.m_sBackground, c.m_sOutput, options);
        ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
        const std::vector<Fields> streams = Streams(m_sFolder, c.m_sOutput);
        const Fields video = StreamOf(streams, "video"), audio = StreamOf(streams, "audio");
        ASSERT_FALSE(audio.empty());
        EXPECT_EQ(audio.at("codec_name"), c.m_sCodec);
        EXPECT_EQ(audio.at("channels"), c.m_sChannels);
        EXPECT_NEAR(Duration(audio), c.m_dSound, 0.021);
        EXPECT_NEAR(Duration(video), std::max(c.m_dSound, std::strtod(c.m_oOptions.back().c_str(), nullptr)), 0.05);
        if (!std::isnan(c.m_dBurst)) {
            EXPECT_NEAR(BurstSeconds(m_sFolder, c.m_sOutput, video), c.m_dBurst, 0.0025);
        }
    }
}

// A render by segments has the serial render's sound: --jobs joins its parts in the
// process, and --segment K/N parts record the choice for join, which adds the sound of
// the whole span once; join --audio may choose another.
TEST_F(AudioTest, SegmentedRendersCarryTheSerialRendersSound)
{
    MakeTalk();
    Ffmpeg({"-f", "lavfi", "-i", "aevalsrc=0.8*sin(2*PI*1000*t)*between(t\\,0.25\\,0.255):s=44100:d=3", "-c:a",
            "pcm_s16le", "click.wav"});
    struct Case {
        const char* m_sOutput;
        std::vector<std::string> m_oOptions;
        bool m_bCopied; // the background's packets as they are
    };
    const Case cases[] = {
        {"whole.mp4", {}, true},
        {"cut.mp4", {"--start", "0.5", "--length", "2"}, false},
        {"file.mkv", {"--length", "2", "--audio", "click.wav"}, false},
    };
    constexpr double kAudioFrame = 1024 / 44100.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sOutput);
        const auto with = [&](std::vector<std::string> more) {
            more.insert(more.begin(), c.m_oOptions.begin(), c.m_oOptions.end());
            return more;
        };
        const std::string serial = std::string("serial-") + c.m_sOutput, jobs = std::string("jobs-") + c.m_sOutput,
                          joined = std::string("joined-") + c.m_sOutput;
        ASSERT_EQ(Render("talk.mp4", serial, with({"--jobs", "1"})).m_nExitCode, 0);
        const ProcessResult parallel = Render("talk.mp4", jobs, with({"--jobs", "3"}));
        ASSERT_EQ(parallel.m_nExitCode, 0) << parallel.m_sErr;
        std::vector<std::string> join{"join", "-o", joined};
        for (int k = 0; k < 3; ++k) {
            const std::string part = "part-" + std::to_string(k) + ".mkv";
            const ProcessResult run = Render("talk.mp4", part, with({"--segment", std::to_string(k) + "/3"}));
            ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
            join.push_back(part);
        }
        const ProcessResult joining = Tool(join);
        ASSERT_EQ(joining.m_nExitCode, 0) << joining.m_sErr;

        const std::vector<Fields> serialStreams = Streams(m_sFolder, serial);
        const Fields serialVideo = StreamOf(serialStreams, "video"), serialAudio = StreamOf(serialStreams, "audio");
        ASSERT_FALSE(serialAudio.empty());
        const double serialBurst = BurstSeconds(m_sFolder, serial, serialVideo);
        ASSERT_FALSE(std::isnan(serialBurst));
        for (const std::string& output : {jobs, joined}) {
            SCOPED_TRACE(output);
            const std::vector<Fields> streams = Streams(m_sFolder, output);
            const Fields video = StreamOf(streams, "video"), audio = StreamOf(streams, "audio");
            ASSERT_FALSE(audio.empty()) << "the sound is carried";
            for (const char* field : {"codec_name", "sample_rate", "channels"})
                EXPECT_EQ(audio.at(field), serialAudio.at(field)) << field;
            EXPECT_NEAR(Duration(audio), Duration(serialAudio), kAudioFrame);
            EXPECT_NEAR(Duration(audio), Duration(video), kAudioFrame);
            EXPECT_NEAR(BurstSeconds(m_sFolder, output, video), serialBurst, 0.0025) << "lined up as in the serial";
            if (c.m_bCopied) {
                EXPECT_EQ(AudioPacketHashes(m_sFolder, output), AudioPacketHashes(m_sFolder, serial));
            }
        }
    }
    // The parts of the last render joined without sound, by choice.
    const ProcessResult silent = Tool({"join", "part-0.mkv", "part-1.mkv", "part-2.mkv", "--audio", "none", "-o",
                                       "silent.mkv"});
    ASSERT_EQ(silent.m_nExitCode, 0) << silent.m_sErr;
    const std::vector<Fields> streams = Streams(m_sFolder, "silent.mkv");
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].at("codec_type"), "video");
}

TEST_F(AudioTest, WithoutSoundTheOutputHasNoAudioStream)
{
    MakeTalk();
    struct Case {
        const char* m_sBackground;
        std::vector<std::string> m_oOptions;
    };
    const Case cases[] = {
        {"still.png", {"--length", "0.4"}},                      // a still has no sound
        {"talk.mp4", {"--length", "0.4", "--audio", "none"}},    // asked for none
        {"still.png", {"--length", "0.4", "--audio", "background"}},
        {"early.mp4", {"--start", "2", "--length", "0.4"}}, // its sound ends at 1 s
    };
    Ffmpeg({"-f", "lavfi", "-i", "color=c=0x303030:s=160x90:r=25:d=3", "-f", "lavfi", "-i", "sine=d=1", "-pix_fmt",
            "yuv420p", "-c:a", "aac", "early.mp4"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sBackground);
        const ProcessResult run = Render(c.m_sBackground, "quiet.mp4", c.m_oOptions);
        ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
        const std::vector<Fields> streams = Streams(m_sFolder, "quiet.mp4");
        ASSERT_EQ(streams.size(), 1u);
        EXPECT_EQ(streams[0].at("codec_type"), "video");
        EXPECT_NEAR(Duration(streams[0]), 0.4, 0.05);
    }
    // An image of a background with sound: just the picture.
    const ProcessResult still = Render("talk.mp4", "frame.png", {"--at", "1"});
    ASSERT_EQ(still.m_nExitCode, 0) << still.m_sErr;
    EXPECT_EQ(StreamOf(Streams(m_sFolder, "frame.png"), "video").at("codec_name"), "png");
}

TEST_F(AudioTest, EachBadSoundGetsOneLineNamingTheFileAndNoOutput)
{
    MakeTalk();
    WriteFile("notes.txt", "not a sound");
    // A codec no output container takes, which this FFmpeg cannot decode to encode again.
    Ffmpeg({"-f", "lavfi", "-i", "sine=d=1", "-c:a", "sonicls", "-strict", "-2", "sonic.nut"});
    struct Case {
        std::string m_sAudio;
        std::string m_sOutput;
        int m_nExit;
        std::string m_sLine;
    };
    const Case cases[] = {
        {"notes.txt", "out.mp4", 1, "orbel-overlay: notes.txt: not audio or video that FFmpeg can read\n"},
        {"still.png", "out.mp4", 1, "orbel-overlay: still.png: holds no audio\n"},
        {"missing.wav", "out.webm", 1, "orbel-overlay: missing.wav: cannot open: No such file or directory\n"},
        {"sonic.nut", "out.mp4", 1, "orbel-overlay: sonic.nut: cannot decode its audio: the decoder of sonic is "
                                    "experimental\n"},
        {"sonic.nut", "out.webm", 1, "orbel-overlay: sonic.nut: cannot decode its audio: the decoder of sonic is "
                                     "experimental\n"},
        {"talk.mp4", "frame.png", 2,
         "orbel-overlay: --audio: an image or an image sequence carries no sound; write a video (.mp4 .mov .mkv "
         ".webm) or leave --audio out\n"},
        {"talk.mp4", "seq-%03d.png", 2,
         "orbel-overlay: --audio: an image or an image sequence carries no sound; write a video (.mp4 .mov .mkv "
         ".webm) or leave --audio out\n"},
        {"", "out.mp4", 2, "orbel-overlay: --audio: needs none, background or the name of a file\n"},
    };
    const std::set<std::string> before = Files();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sLine);
        const ProcessResult run = Render("talk.mp4", c.m_sOutput, {"--length", "0.4", "--audio", c.m_sAudio});
        EXPECT_EQ(run.m_nExitCode, c.m_nExit);
        EXPECT_EQ(run.m_sErr, c.m_sLine);
        EXPECT_EQ(Files(), before) << "nothing written, nothing left half-written";
    }
}

TEST_F(AudioTest, TheOutputMayNotOverwriteTheSound)
{
    MakeTalk();
    Ffmpeg({"-f", "lavfi", "-i", "sine=f=440:d=0.5", "-c:a", "aac", "song.mkv"});
    const std::vector<std::string> before = AudioPacketHashes(m_sFolder, "song.mkv");
    const ProcessResult run = Render("talk.mp4", "song.mkv", {"--audio", "song.mkv"});
    EXPECT_EQ(run.m_nExitCode, 1);
    EXPECT_NE(run.m_sErr.find("the audio (song.mkv)"), std::string::npos) << run.m_sErr;
    EXPECT_EQ(AudioPacketHashes(m_sFolder, "song.mkv"), before);
}
