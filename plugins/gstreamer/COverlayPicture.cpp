/*
 * Lends or copies the overlay's mapped picture to a frame the components can draw from. Begin
 * takes back the last loan, then tries to lend the buffer's memory, and falls through to the copy
 * when rows are padded or the loan fails. Both frames are remade only when the layout changes.
 */
#include "COverlayPicture.h"

#include "FramePlanes.h"

namespace {

bool IsPacked(const GstVideoFrame& frame, const GstVideoInfo& packed)
{
    return GST_VIDEO_INFO_FORMAT(&packed) == GST_VIDEO_FORMAT_BGRA && GST_VIDEO_FRAME_N_PLANES(&frame) == 1 &&
           GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0) == GST_VIDEO_INFO_PLANE_STRIDE(&packed, 0);
}

// The bytes of the first mapped memory from the first plane's start on.
gsize BytesFromPlane(const GstVideoFrame& frame)
{
    const auto* plane = static_cast<const guint8*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    const guint8* start = frame.map[0].data;
    // Zero stands for a plane outside the first mapping; LendMemory refuses zero bytes, so the
    // picture is then copied.
    if (!plane || !start || plane < start || static_cast<gsize>(plane - start) > frame.map[0].size)
        return 0;
    return frame.map[0].size - static_cast<gsize>(plane - start);
}

} // namespace

IVideoFrame* COverlayPicture::Begin(const GstVideoFrame& overlay)
{
    End();
    const GstVideoInfo packed = DefaultLayout(overlay.info);
    if (IsPacked(overlay, packed)) {
        if (!FrameMatches(m_pBorrower.Get(), packed))
            m_pBorrower = NewShapedFrame(packed);
        auto* data = static_cast<BYTE*>(GST_VIDEO_FRAME_PLANE_DATA(&overlay, 0));
        if (m_pBorrower && LendMemory(m_pBorrower.Get(), packed, data, BytesFromPlane(overlay)))
            return m_pBorrower.Get();
        // LendMemory may fail after the frame took the memory, so the loan is ended before
        // copying.
        End();
    }
    if (!FrameMatches(m_pCopy.Get(), packed))
        m_pCopy = NewFrameLike(packed);
    if (!m_pCopy || !CopyToFrame(overlay, m_pCopy.Get()))
        return nullptr;
    return m_pCopy.Get();
}

void COverlayPicture::End() noexcept
{
    // A frame that cannot let go of the memory is not kept.
    if (m_pBorrower && FAILED(m_pBorrower->AllocateBuffer(0)))
        m_pBorrower = nullptr;
}

void COverlayPicture::Release() noexcept
{
    End();
    m_pBorrower = nullptr;
    m_pCopy = nullptr;
}
