// Frames of the media components that borrow a background buffer's memory while an
// output buffer over it lives (BackgroundInPlace.h). A frame comes back when GStreamer
// frees that output buffer (on any thread: the frames are free-threaded), without the
// memory it borrowed; up to kKept frames wait there for the next buffers of the same
// layout, so that steady streaming makes no frame objects.
#pragma once

#include "ComPtr.h"

#include <orbel/Media.h>

#include <gst/video/video.h>

#include <memory>
#include <mutex>
#include <vector>

class CBorrowerPool : public std::enable_shared_from_this<CBorrowerPool> {
public:
    static constexpr size_t kKept = 4;

    // A frame with the code, size and strides of layout and no buffer of its own; null
    // when the components cannot make one. Call it where the media classes can be created.
    ComPtr<IVideoFrame> Take(const GstVideoInfo& layout);

    // Takes the borrowed memory back from pFrame (not null) and keeps it for reuse.
    void GiveBack(ComPtr<IVideoFrame> pFrame) noexcept;

    // Releases the frames waiting for reuse; frames still lent out come back later.
    void Clear() noexcept;

private:
    std::mutex m_oLock;
    std::vector<ComPtr<IVideoFrame>> m_aFree;
};
