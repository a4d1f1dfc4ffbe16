// Output buffers whose memory is a frame of the media components, so that the overlay
// draws straight into what goes downstream. A buffer hands its frame back when GStreamer
// frees it (on any thread: the frames are free-threaded); up to kKept frames wait there
// for the next buffers of the same layout, so that steady streaming allocates no pixels.
#pragma once

#include "ComPtr.h"

#include <orbel/Media.h>

#include <gst/video/video.h>

#include <memory>
#include <mutex>
#include <vector>

class COutputFramePool : public std::enable_shared_from_this<COutputFramePool> {
public:
    static constexpr size_t kKept = 4;

    // A buffer over a frame of info's layout, its video meta giving the frame's planes;
    // *ppFrame (not null) receives a reference to the frame. Null when no frame can be
    // made for info (no code for its format, too large, or planes the components lay out
    // elsewhere than info does); call it where the media classes can be created.
    GstBuffer* NewBuffer(const GstVideoInfo& info, ComPtr<IVideoFrame>* ppFrame);

    // Releases the frames waiting for reuse; buffers still downstream keep theirs.
    void Clear() noexcept;

private:
    ComPtr<IVideoFrame> TakeFrame(const GstVideoInfo& info);
    static void GiveBack(gpointer holder);

    std::mutex m_oLock;
    std::vector<ComPtr<IVideoFrame>> m_aFree;
};
