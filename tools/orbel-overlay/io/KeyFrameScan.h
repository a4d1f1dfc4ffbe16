// Where a video's decoder can start without the pictures before: its key frames.
#pragma once

#include <string>
#include <vector>

// The times of the first video stream's key frames, in seconds from the stream's start
// (the base CMediaInput's start is counted from), in file order: from the demuxer's index
// where it holds more than one entry, else from a scan of the packets (no decoding).
// Empty for a still picture or a file that cannot be read (its reader reports that).
std::vector<double> KeyFrameSeconds(const std::string& sPath);
