// A folder per test, gst-launch-1.0 and gst-inspect-1.0 run in it with the element of the
// build tree (and a registry of the test's own), and readers of the raw pictures written.
#pragma once

#include "Process.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// The red pixels of an RGB24 picture: their count and centroid (pixel centres at .5).
struct SRedBlob {
    double m_dArea = 0, m_dX = 0, m_dY = 0;
};
SRedBlob RedBlob(const std::vector<uint8_t>& rgb, int nWidth, int nHeight);

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // gst-launch-1.0 -q with the pipeline's words, run in the folder.
    ProcessResult Launch(const std::string& sPipeline) const;
    ProcessResult Inspect(const std::string& sElement) const;
    void WriteFile(const std::string& sName, const std::string& sText) const;
    // The frames of a file of raw RGB24 pictures of the size (rows padded to four bytes, as
    // GStreamer writes them), unpadded; the test fails when the file's length is not a
    // whole number of them.
    std::vector<std::vector<uint8_t>> ReadRgb(const std::string& sName, int nWidth, int nHeight) const;

    std::string m_sFolder;
};

// A background of videotestsrc in the format at 320 x 240, 25 fps, black, nFrames long,
// into pad o.background.
std::string Background(const std::string& sFormat, int nFrames, const std::string& sElement = "o");
// A 60 x 20 red overlay of videotestsrc at 25 fps, nFrames long, into pad o.overlay.
std::string RedOverlay(int nFrames, const std::string& sElement = "o");
// After an element: converted to RGB24 and written to the file.
std::string ToRgbFile(const std::string& sName);
