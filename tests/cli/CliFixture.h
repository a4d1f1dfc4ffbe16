// A folder per test with generated inputs, the tool and FFmpeg's programs to run in it,
// and readers of what they wrote.
#pragma once

#include "Process.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class CliTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // orbel-overlay with the arguments, run in the folder.
    ProcessResult Tool(const std::vector<std::string>& args) const;
    // ffmpeg (quiet, overwriting) with the arguments; the test fails if it does.
    void Ffmpeg(const std::vector<std::string>& args) const;
    // A 320 x 240 dark grey H.264 clip of 2 s at 25 fps ("bg.mp4") and a 60 x 20 red
    // PNG ("ov.png").
    void MakeInputs() const;
    void WriteFile(const std::string& sName, const std::string& sText) const;
    // The first video stream's fields from ffprobe (frames counted): codec_name, width,
    // height, r_frame_rate, nb_read_frames.
    std::map<std::string, std::string> Probe(const std::string& sName) const;
    // ffprobe's "key=value" lines (default=noprint_wrappers=1) as fields.
    static std::map<std::string, std::string> ProbeFields(const std::string& sProbeOutput);
    // Every frame of the file as RGB24, decoded by ffmpeg.
    std::vector<std::vector<uint8_t>> DecodeRgb(const std::string& sName, int nWidth, int nHeight) const;
    // Every frame of the file in sPixelFormat (nBytesPerPixel bytes a pixel, packed), decoded
    // by ffmpeg with the decoder options before the input.
    std::vector<std::vector<uint8_t>> DecodeRaw(const std::string& sName, const std::vector<std::string>& decoder,
                                                const std::string& sPixelFormat, int nBytesPerPixel, int nWidth,
                                                int nHeight) const;
    // Names in the folder, hidden ones included.
    std::set<std::string> Files() const;

    std::string m_sFolder;
};
