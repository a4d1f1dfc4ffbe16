#include "BackgroundInPlace.h"

#include "FramePlanes.h"

#include <memory>

namespace {

// What the output buffer holds until it is freed: the frame over the memory and the pool
// it goes back to, the mapping and the background buffer that owns the memory. The frame
// goes first, without the memory.
struct SBorrowedBackground {
    std::shared_ptr<CBorrowerPool> m_pPool;
    ComPtr<IVideoFrame> m_pFrame;
    GstBuffer* m_pBackground = nullptr;
    GstMemory* m_pMemory = nullptr;
    GstMapInfo m_oMap {};
};

void ReturnBackground(gpointer data)
{
    std::unique_ptr<SBorrowedBackground> held(static_cast<SBorrowedBackground*>(data));
    held->m_pPool->GiveBack(std::move(held->m_pFrame));
    gst_memory_unmap(held->m_pMemory, &held->m_oMap);
    gst_buffer_unref(held->m_pBackground);
}

// Whether the overlay draws into the layout as it is: it takes a BGRA destination's rows
// as width * 4 bytes apart, so padded BGRA rows are drawn into a copy instead.
bool OverlayTakesLayout(const GstVideoInfo& layout)
{
    return GST_VIDEO_INFO_FORMAT(&layout) != GST_VIDEO_FORMAT_BGRA ||
           static_cast<gint64>(GST_VIDEO_INFO_PLANE_STRIDE(&layout, 0)) == gint64{GST_VIDEO_INFO_WIDTH(&layout)} * 4;
}

// The background's plane layout: its video meta's, or the pad's caps' without one; false
// when the meta does not describe the pad's pictures or the overlay does not take it.
bool LayoutOf(GstBuffer* pBuffer, const GstVideoInfo& padInfo, GstVideoInfo& layout)
{
    layout = padInfo;
    const GstVideoMeta* meta = gst_buffer_get_video_meta(pBuffer);
    if (!meta)
        return OverlayTakesLayout(layout);
    if (meta->format != GST_VIDEO_INFO_FORMAT(&padInfo) || static_cast<gint>(meta->width) != GST_VIDEO_INFO_WIDTH(&padInfo) ||
        static_cast<gint>(meta->height) != GST_VIDEO_INFO_HEIGHT(&padInfo) || meta->n_planes != GST_VIDEO_INFO_N_PLANES(&padInfo))
        return false;
    for (guint p = 0; p < meta->n_planes; ++p) {
        GST_VIDEO_INFO_PLANE_OFFSET(&layout, p) = meta->offset[p];
        GST_VIDEO_INFO_PLANE_STRIDE(&layout, p) = meta->stride[p];
    }
    return OverlayTakesLayout(layout);
}

} // namespace

bool BackgroundCanBeDrawnInPlace(GstVideoAggregatorPad* pBackground, const GstVideoInfo& info,
                                 GstClockTime nOutputEnd, bool bRepeats)
{
    GstBuffer* buffer = gst_video_aggregator_pad_get_current_buffer(pBackground);
    // The pad's own reference is the only one.
    if (bRepeats || !buffer || GST_MINI_OBJECT_REFCOUNT_VALUE(buffer) != 1 || gst_buffer_n_memory(buffer) != 1 ||
        !gst_buffer_is_all_memory_writable(buffer) || !GST_BUFFER_PTS_IS_VALID(buffer) ||
        !GST_BUFFER_DURATION_IS_VALID(buffer) || !GST_CLOCK_TIME_IS_VALID(nOutputEnd))
        return false;
    GstAggregatorPad* pad = GST_AGGREGATOR_PAD(pBackground);
    GST_OBJECT_LOCK(pad);
    const GstVideoInfo padInfo = pBackground->info;
    const GstClockTime end =
        gst_segment_to_running_time(&pad->segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer) + GST_BUFFER_DURATION(buffer));
    GST_OBJECT_UNLOCK(pad);
    return GST_VIDEO_INFO_FORMAT(&padInfo) == GST_VIDEO_INFO_FORMAT(&info) &&
           GST_VIDEO_INFO_WIDTH(&padInfo) == GST_VIDEO_INFO_WIDTH(&info) &&
           GST_VIDEO_INFO_HEIGHT(&padInfo) == GST_VIDEO_INFO_HEIGHT(&info) && GST_CLOCK_TIME_IS_VALID(end) &&
           end <= nOutputEnd;
}

GstBuffer* WrapBackground(GstVideoAggregatorPad* pBackground, const std::shared_ptr<CBorrowerPool>& pPool,
                          ComPtr<IVideoFrame>* ppFrame)
{
    GstBuffer* background = gst_video_aggregator_pad_get_current_buffer(pBackground);
    if (!background || gst_buffer_n_memory(background) != 1)
        return nullptr;
    GST_OBJECT_LOCK(pBackground);
    const GstVideoInfo padInfo = pBackground->info;
    GST_OBJECT_UNLOCK(pBackground);
    GstVideoInfo layout;
    if (!LayoutOf(background, padInfo, layout))
        return nullptr;
    auto held = std::make_unique<SBorrowedBackground>();
    held->m_pPool = pPool;
    held->m_pFrame = pPool->Take(layout);
    held->m_pMemory = gst_buffer_peek_memory(background, 0);
    if (!held->m_pFrame || !gst_memory_map(held->m_pMemory, &held->m_oMap, GST_MAP_READWRITE))
        return nullptr;
    if (!LendMemory(held->m_pFrame.Get(), layout, held->m_oMap.data, held->m_oMap.size)) {
        pPool->GiveBack(std::move(held->m_pFrame));
        gst_memory_unmap(held->m_pMemory, &held->m_oMap);
        return nullptr;
    }
    held->m_pBackground = gst_buffer_ref(background);
    *ppFrame = held->m_pFrame;
    guint8* data = held->m_oMap.data;
    const gsize size = held->m_oMap.size;
    GstBuffer* output = gst_buffer_new_wrapped_full(static_cast<GstMemoryFlags>(0), data, size, 0, size,
                                                    held.release(), ReturnBackground);
    gst_buffer_add_video_meta_full(output, GST_VIDEO_FRAME_FLAG_NONE, GST_VIDEO_INFO_FORMAT(&layout),
                                   GST_VIDEO_INFO_WIDTH(&layout), GST_VIDEO_INFO_HEIGHT(&layout),
                                   GST_VIDEO_INFO_N_PLANES(&layout), layout.offset, layout.stride);
    return output;
}
