/*
 * Gives each command-line test a temporary folder of its own and runs the tool, ffmpeg and ffprobe
 * there, so the tests pass bare file names. SetUp must have made the folder before a helper runs,
 * since they all build on m_sFolder; a derived fixture that overrides SetUp calls this one first.
 * Decoding goes through a raw file in the same folder, which is cut into frames and removed again.
 */
#include "CliFixture.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

void CliTest::SetUp()
{
    // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/orbel-cli-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_sFolder = pattern;
}

void CliTest::TearDown()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_sFolder, ignored);
}

ProcessResult CliTest::Tool(const std::vector<std::string>& args) const
{
    std::vector<std::string> argv{ORBEL_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(argv, m_sFolder);
}

void CliTest::Ffmpeg(const std::vector<std::string>& args) const
{
    std::vector<std::string> argv{"ffmpeg", "-nostdin", "-v", "error", "-y"};
    argv.insert(argv.end(), args.begin(), args.end());
    const ProcessResult result = RunProcess(argv, m_sFolder);
    // A fatal assertion returns from this helper only. After a failed ffmpeg, DecodeRaw still
    // carries on and gives no frames if there is no raw file to read.
    ASSERT_EQ(result.m_nExitCode, 0) << result.m_sErr;
}

void CliTest::MakeInputs() const
{
    Ffmpeg({"-f", "lavfi", "-i", "color=c=0x303030:s=320x240:r=25:d=2", "-pix_fmt", "yuv420p", "bg.mp4"});
    Ffmpeg({"-f", "lavfi", "-i", "color=c=red:s=60x20", "-frames:v", "1", "ov.png"});
}

void CliTest::WriteFile(const std::string& sName, const std::string& sText) const
{
    std::ofstream(m_sFolder + "/" + sName, std::ios::binary) << sText;
}

std::map<std::string, std::string> CliTest::Probe(const std::string& sName) const
{
    const ProcessResult result =
        RunProcess({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                    "stream=codec_name,width,height,r_frame_rate,nb_read_frames", "-of", "default=noprint_wrappers=1",
                    sName},
                   m_sFolder);
    return ProbeFields(result.m_sOut);
}

std::map<std::string, std::string> CliTest::ProbeFields(const std::string& sProbeOutput)
{
    std::map<std::string, std::string> fields;
    std::istringstream lines(sProbeOutput);
    // The cut is at the first '=', so a value may hold more of them. Lines without one are
    // skipped, and a repeated key keeps its last value.
    for (std::string line; std::getline(lines, line);)
        if (const size_t eq = line.find('='); eq != std::string::npos)
            fields[line.substr(0, eq)] = line.substr(eq + 1);
    return fields;
}

std::vector<std::vector<uint8_t>> CliTest::DecodeRgb(const std::string& sName, int nWidth, int nHeight) const
{
    return DecodeRaw(sName, {}, "rgb24", 3, nWidth, nHeight);
}

std::vector<std::vector<uint8_t>> CliTest::DecodeRaw(const std::string& sName, const std::vector<std::string>& decoder,
                                                     const std::string& sPixelFormat, int nBytesPerPixel, int nWidth,
                                                     int nHeight) const
{
    // ffmpeg applies options to the file that follows them, so the decoder choice has to come
    // before -i.
    std::vector<std::string> args = decoder;
    for (const std::string& word : {std::string("-i"), sName, std::string("-f"), std::string("rawvideo"),
                                    std::string("-pix_fmt"), sPixelFormat, std::string("decoded.raw")})
        args.push_back(word);
    Ffmpeg(args);
    std::ifstream file(m_sFolder + "/decoded.raw", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Removed at once so that Files() does not list it and a later decode cannot read old frames.
    std::remove((m_sFolder + "/decoded.raw").c_str());
    const size_t frameBytes =
        static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight) * static_cast<size_t>(nBytesPerPixel);
    std::vector<std::vector<uint8_t>> frames;
    // A 96 x 64 RGBA frame is 24576 bytes, and a shorter remainder at the end is dropped. The test
    // for zero keeps an empty frame size from looping forever.
    for (size_t at = 0; frameBytes > 0 && at + frameBytes <= bytes.size(); at += frameBytes)
        frames.emplace_back(bytes.begin() + static_cast<ptrdiff_t>(at),
                            bytes.begin() + static_cast<ptrdiff_t>(at + frameBytes));
    return frames;
}

std::set<std::string> CliTest::Files() const
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_sFolder))
        names.insert(entry.path().filename().string());
    return names;
}
