// Where the pictures of one input come from: a decoded file or generated pictures.
#pragma once

#include "media/ComPtr.h"

#include <orbel/Media.h>

#include <optional>

class IPictureSource {
public:
    virtual ~IPictureSource() = default;

    // The picture shown t seconds after the source's start (t never decreases between
    // calls): the latest picture due by then, the last one held after the source ends,
    // a still at every time. The frame stays the source's: callers do not draw into it.
    virtual ComPtr<IVideoFrame> PictureAt(double t) = 0;

    virtual int Width() const noexcept = 0;
    virtual int Height() const noexcept = 0;
    // Seconds of pictures from the start, when known; none for a still.
    virtual std::optional<double> Duration() const noexcept = 0;
    // Frames per second as numerator and denominator, when the source has a rate.
    virtual std::optional<std::pair<int, int>> FrameRate() const noexcept = 0;
};
