/*
 * Runs ffmpeg's xfade on two still pictures and reads chosen frames of the result back. The
 * constructor writes both pictures as raw RGB files into a temporary folder; each Frames call then
 * runs ffmpeg on them, reads out.rgb and cuts out one frame per progress value. The folder and its
 * input files are shared by all calls on one object and go away with it.
 */
#include "XfadeOracle.h"

#include "Process.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// xfade runs from offset 0 for kSeconds; at kRate frames a second, frame k sits at time
// k / kRate, where xfade's own progress (1 at the start, 0 at the end) is 1 - k / kRate,
// which is ours k / kRate. Frames 1, 2, 3 are ours 0.25, 0.5, 0.75; the inputs hold
// kFrames frames so that the output runs past the end.
constexpr int kRate = 4;
constexpr int kFrames = kRate + 1;
// The frame picked for a progress value is progress * kRate, so changing the rate or the samples
// must still land on whole frames; this stops the build when the first or last sample moves off
// frame 1 or 3.
static_assert(kOracleProgress[0] * kRate == 1 && kOracleProgress[2] * kRate == 3);

// Reverses blue, green, red to the red, green, blue order of rgb24 and drops alpha, so four bytes
// become three.
std::string Rgb24Of(const Picture& picture)
{
    std::string bytes;
    bytes.reserve(3 * picture.m_oPixels.size() / 4);
    for (std::size_t i = 0; i + 3 < picture.m_oPixels.size(); i += 4) {
        bytes += static_cast<char>(picture.m_oPixels[i + 2]);
        bytes += static_cast<char>(picture.m_oPixels[i + 1]);
        bytes += static_cast<char>(picture.m_oPixels[i]);
    }
    return bytes;
}

// The caller must make sure that 3 * width * height bytes follow offset, as the indexing is
// unchecked; Frames does so with its size test.
Picture PictureOfRgb24(const std::string& bytes, std::size_t offset, LONG width, LONG height)
{
    Picture picture{width, height, std::vector<BYTE>(4 * std::size_t(width) * height)};
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
        picture.m_oPixels[4 * i] = static_cast<BYTE>(bytes[offset + 3 * i + 2]);
        picture.m_oPixels[4 * i + 1] = static_cast<BYTE>(bytes[offset + 3 * i + 1]);
        picture.m_oPixels[4 * i + 2] = static_cast<BYTE>(bytes[offset + 3 * i]);
        picture.m_oPixels[4 * i + 3] = 255;
    }
    return picture;
}

// Repeating one frame makes each input a still clip, so differences between output frames come
// from the transition alone.
void WriteFrames(const std::string& path, const Picture& picture)
{
    const std::string frame = Rgb24Of(picture);
    std::ofstream file(path, std::ios::binary);
    for (int i = 0; i < kFrames; ++i)
        file << frame;
}

// A file that can't be opened reads as an empty string, which Frames then reports as too few
// bytes.
std::string Slurp(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

CXfadeOracle::CXfadeOracle(const Picture& first, const Picture& second)
    : m_nWidth(first.m_nWidth), m_nHeight(first.m_nHeight)
{
    // mkdtemp replaces the X characters in place, so the pattern must be a writable array rather
    // than a pointer to a literal.
    char pattern[] = "/tmp/orbel-xfade-XXXXXX";
    if (mkdtemp(pattern))
        m_sFolder = pattern;
    EXPECT_FALSE(m_sFolder.empty());
    EXPECT_TRUE(second.m_nWidth == m_nWidth && second.m_nHeight == m_nHeight);
    WriteFrames(m_sFolder + "/first.rgb", first);
    WriteFrames(m_sFolder + "/second.rgb", second);
}

CXfadeOracle::~CXfadeOracle()
{
    // Passing an error code makes remove_all report file system errors there instead of throwing,
    // which in a destructor would end the program.
    std::error_code ignored;
    if (!m_sFolder.empty())
        std::filesystem::remove_all(m_sFolder, ignored);
}

std::vector<Picture> CXfadeOracle::Frames(const std::string& name, std::string* pWhy) const
{
    const std::string size = std::to_string(m_nWidth) + "x" + std::to_string(m_nHeight);
    // Raw video has no header, so format, size and rate must be told to ffmpeg, and they must
    // stand before each -i because input options apply to the next input only.
    const std::vector<std::string> input = {"-f", "rawvideo", "-pixel_format", "rgb24", "-video_size", size,
                                            "-framerate", std::to_string(kRate), "-i"};
    // With -y a later call may overwrite the out.rgb of an earlier one on the same object.
    std::vector<std::string> argv = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
    argv.insert(argv.end(), input.begin(), input.end());
    argv.push_back("first.rgb");
    argv.insert(argv.end(), input.begin(), input.end());
    argv.push_back("second.rgb");
    // gbrp keeps the RGB pictures exact on the way in and out.
    const std::string graph =
        "[0]format=gbrp[a];[1]format=gbrp[b];[a][b]xfade=transition=" + name + ":duration=1:offset=0,format=rgb24";
    argv.insert(argv.end(), {"-filter_complex", graph, "-f", "rawvideo", "-pix_fmt", "rgb24", "out.rgb"});
    const ProcessResult result = RunProcess(argv, m_sFolder);
    const std::string bytes = Slurp(m_sFolder + "/out.rgb");
    const std::size_t frameBytes = 3 * std::size_t(m_nWidth) * m_nHeight;
    // The last sample is frame 3, so four whole frames must exist: 921,600 bytes at 320 x 240. The
    // exit code is tested too, since out.rgb may be left from an earlier call. A failure writes
    // through pWhy, which must not be null.
    if (result.m_nExitCode != 0 || bytes.size() < frameBytes * (kRate * kOracleProgress[2] + 1)) {
        *pWhy = "ffmpeg exit " + std::to_string(result.m_nExitCode) + ", " + std::to_string(bytes.size()) +
                " bytes: " + result.m_sErr;
        return {};
    }
    std::vector<Picture> frames;
    // Progress 0.5 picks frame 2, which starts at byte 460,800 for 320 x 240.
    for (const double progress : kOracleProgress)
        frames.push_back(PictureOfRgb24(bytes, frameBytes * std::size_t(std::lround(progress * kRate)), m_nWidth,
                                        m_nHeight));
    return frames;
}
