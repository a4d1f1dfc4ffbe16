/*
 * Gives each plugin test a scratch folder, runs GStreamer tools in it and measures the pictures
 * they write. SetUp has to come before a pipeline starts, because it sets the environment
 * variables that GStreamer reads when it initialises. The free functions build pipeline fragments
 * as text, which tests join and hand to Launch. ReadRgb then returns the written frames in the
 * packed layout that RedBlob expects.
 */
#include "PluginFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

SRedBlob RedBlob(const std::vector<uint8_t>& rgb, int nWidth, int nHeight)
{
    // Pixel centres are summed, hence the half added to each coordinate: red over columns 30 to 89
    // and rows 40 to 59 gives area 1200 and centroid (60, 50).
    double n = 0, sx = 0, sy = 0;
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x) {
            const uint8_t* p = &rgb[(static_cast<size_t>(y) * nWidth + x) * 3];
            if (p[0] > 128 && p[1] < 100 && p[2] < 100)
                n += 1, sx += x + 0.5, sy += y + 0.5;
        }
    SRedBlob blob;
    if (n > 0)
        blob = {n, sx / n, sy / n};
    return blob;
}

void PluginTest::SetUp()
{
    // mkdtemp replaces the X's in place, so this has to be a writable array.
    char pattern[] = "/tmp/orbel-plugins-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_sFolder = pattern;
    // The element of this build tree only, through a registry that no other run shares.
    setenv("GST_PLUGIN_PATH", ORBEL_GST_PLUGIN_DIR, 1);
    setenv("GST_REGISTRY", (m_sFolder + "/registry.bin").c_str(), 1);
    setenv("GST_REGISTRY_FORK", "no", 1);
}

void PluginTest::TearDown()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_sFolder, ignored);
}

ProcessResult PluginTest::Launch(const std::string& sPipeline) const
{
    // The text is split at white space with no regard for quotes, so a property value holding a
    // space would become several arguments.
    std::vector<std::string> argv = {"gst-launch-1.0", "-q"};
    std::istringstream words(sPipeline);
    for (std::string word; words >> word;)
        argv.push_back(word);
    return RunProcess(argv, m_sFolder);
}

ProcessResult PluginTest::Inspect(const std::string& sElement) const
{
    return RunProcess({"gst-inspect-1.0", sElement}, m_sFolder);
}

void PluginTest::WriteFile(const std::string& sName, const std::string& sText) const
{
    std::ofstream(m_sFolder + "/" + sName, std::ios::binary) << sText;
}

std::vector<std::vector<uint8_t>> PluginTest::ReadRgb(const std::string& sName, int nWidth, int nHeight) const
{
    std::ifstream file(m_sFolder + "/" + sName, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // GStreamer's RGB rows are padded to a multiple of four bytes.
    const size_t rowBytes = static_cast<size_t>(nWidth) * 3, stride = (rowBytes + 3) / 4 * 4;
    const size_t frameBytes = stride * static_cast<size_t>(nHeight);
    // A missing or empty file passes this check and yields no frames, so callers compare the count
    // themselves.
    EXPECT_EQ(bytes.size() % frameBytes, 0u) << sName;
    std::vector<std::vector<uint8_t>> frames;
    for (size_t at = 0; at + frameBytes <= bytes.size(); at += frameBytes) {
        std::vector<uint8_t>& frame = frames.emplace_back();
        for (size_t row = 0; row < static_cast<size_t>(nHeight); ++row)
            frame.insert(frame.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + row * stride),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at + row * stride + rowBytes));
    }
    return frames;
}

std::string Background(const std::string& sFormat, int nFrames, const std::string& sElement)
{
    // The trailing space lets the next fragment be appended directly.
    return "videotestsrc pattern=black num-buffers=" + std::to_string(nFrames) + " ! video/x-raw,format=" + sFormat +
           ",width=320,height=240,framerate=25/1 ! " + sElement + ".background ";
}

std::string RedOverlay(int nFrames, const std::string& sElement)
{
    return "videotestsrc pattern=solid-color foreground-color=0xffff0000 num-buffers=" + std::to_string(nFrames) +
           " ! video/x-raw,width=60,height=20,framerate=25/1 ! " + sElement + ".overlay ";
}

std::string ToRgbFile(const std::string& sName)
{
    return " ! videoconvert ! video/x-raw,format=RGB ! filesink location=" + sName + " ";
}
