// Where rendered frames go: an encoder writing a file, or a picture collecting frames.
#pragma once

#include <orbel/Media.h>

#include <cstdint>

class IFrameSink {
public:
    virtual ~IFrameSink() = default;
    // Frame nIndex of the render, in order; the frame is only read.
    virtual void Write(IVideoFrame* pFrame, int64_t nIndex) = 0;
    // After the last frame: completes the output and gives it its final name.
    virtual void Finish() = 0;
};
