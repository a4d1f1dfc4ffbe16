/*
 * Wraps a component frame's pixels in a GstBuffer without copying them. NewBuffer takes a waiting
 * or new frame, checks that its planes lie where info puts them, and ties it to the buffer through
 * a holder that GiveBack receives when the buffer is freed. The holder shares ownership of the
 * pool, so the pool lives as long as its last buffer.
 */
#include "COutputFramePool.h"

#include "FramePlanes.h"

namespace {

// What a buffer holds until it is freed: its frame and the pool to give it back to.
struct SHeldFrame {
    std::shared_ptr<COutputFramePool> m_pPool;
    ComPtr<IVideoFrame> m_pFrame;
};

} // namespace

ComPtr<IVideoFrame> COutputFramePool::TakeFrame(const GstVideoInfo& info)
{
    {
        std::lock_guard<std::mutex> hold(m_oLock);
        for (auto it = m_aFree.begin(); it != m_aFree.end(); ++it)
            if (FrameMatches(it->Get(), info)) {
                ComPtr<IVideoFrame> frame = std::move(*it);
                m_aFree.erase(it);
                return frame;
            }
    }
    return NewFrameLike(info);
}

void COutputFramePool::Clear() noexcept
{
    std::vector<ComPtr<IVideoFrame>> frames;
    {
        std::lock_guard<std::mutex> hold(m_oLock);
        frames.swap(m_aFree);
    }
}

void COutputFramePool::GiveBack(gpointer holder)
{
    // Declared before the guard and so destroyed after it: this may drop the last reference to the
    // pool, whose mutex must be unlocked by then.
    std::unique_ptr<SHeldFrame> held(static_cast<SHeldFrame*>(holder));
    std::lock_guard<std::mutex> hold(held->m_pPool->m_oLock);
    std::vector<ComPtr<IVideoFrame>>& free = held->m_pPool->m_aFree;
    // The list is oldest first: with four waiting, a fifth pushes out the first, so frames of a
    // former layout drain away.
    if (free.size() >= kKept)
        free.erase(free.begin());
    free.push_back(std::move(held->m_pFrame));
}

GstBuffer* COutputFramePool::NewBuffer(const GstVideoInfo& info, ComPtr<IVideoFrame>* ppFrame)
{
    ComPtr<IVideoFrame> frame = TakeFrame(info);
    BYTE* data = nullptr;
    LONG bytes = 0;
    if (!frame || FAILED(frame->GetBuffer(&data)) || FAILED(frame->GetBufferSize(&bytes)) || !data || bytes <= 0)
        return nullptr;
    gsize offsets[GST_VIDEO_MAX_PLANES] = {};
    gint strides[GST_VIDEO_MAX_PLANES] = {};
    for (guint p = 0; p < GST_VIDEO_INFO_N_PLANES(&info); ++p) {
        BYTE* plane = nullptr;
        LONG stride = 0;
        if (FAILED(frame->GetPlane(static_cast<LONG>(p), &plane)) || FAILED(frame->GetStride(static_cast<LONG>(p), &stride)) ||
            plane < data || plane >= data + bytes)
            return nullptr;
        // For I420 with a stride of 8 and 5 rows, GStreamer starts the second plane at 48 (6 rows)
        // and unpadded planes put it at 40, so such a frame is refused below.
        offsets[p] = static_cast<gsize>(plane - data);
        strides[p] = stride;
        // Elements that read no video meta take info's layout (GStreamer pads a 4:2:0 luma
        // plane to an even number of rows, the components do not): only that one is lent.
        if (offsets[p] != GST_VIDEO_INFO_PLANE_OFFSET(&info, p) || stride != GST_VIDEO_INFO_PLANE_STRIDE(&info, p))
            return nullptr;
    }
    // An element that reads info's size from the buffer must not run past the frame's end.
    if (static_cast<gsize>(bytes) < GST_VIDEO_INFO_SIZE(&info))
        return nullptr;
    *ppFrame = frame;
    // shared_from_this needs the pool itself to be owned by a shared_ptr.
    auto* held = new SHeldFrame{shared_from_this(), std::move(frame)};
    GstBuffer* buffer = gst_buffer_new_wrapped_full(static_cast<GstMemoryFlags>(0), data, static_cast<gsize>(bytes), 0,
                                                    static_cast<gsize>(bytes), held, GiveBack);
    gst_buffer_add_video_meta_full(buffer, GST_VIDEO_FRAME_FLAG_NONE, GST_VIDEO_INFO_FORMAT(&info),
                                   GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info),
                                   GST_VIDEO_INFO_N_PLANES(&info), offsets, strides);
    return buffer;
}
