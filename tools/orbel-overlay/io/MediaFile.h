// A media file opened for reading exactly as named, through the file protocol alone: a
// name is never taken as a URL, a protocol, a pattern of several files or a shell word.
#pragma once

#include "FfmpegHandles.h"

#include <string>

// The file's demuxer with its streams found. sWhat names what the file should hold, for
// the error ("a video or picture"). Throws CToolError naming the file when it is missing,
// a folder, or not media that FFmpeg reads.
AvInput OpenMediaFile(const std::string& sPath, const std::string& sWhat);
