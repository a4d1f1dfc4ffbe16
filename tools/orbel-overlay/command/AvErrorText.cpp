// The one part of the tool's errors that needs FFmpeg, apart from ToolError.cpp so that the
// render's pipeline builds and is tested without FFmpeg.
#include "ToolError.h"

extern "C" {
#include <libavutil/error.h>
}

std::string AvErrorText(int nResult)
{
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    if (av_strerror(nResult, buffer, sizeof buffer) < 0)
        return "error " + std::to_string(nResult);
    return buffer;
}
