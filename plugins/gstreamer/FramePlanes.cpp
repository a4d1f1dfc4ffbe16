/*
 * Carries pictures between mapped GStreamer frames and the components' frames, either by copying
 * rows or by letting a frame use outside memory. RowBytes and Rows hold the size arithmetic that
 * copying, allocating, lending and filling share. Both copy directions go through CopyPlanes,
 * which has PlanesOf check the components' frame before the first byte moves. NewShapedFrame sets
 * up a frame without a buffer; NewFrameLike then allocates one, while LendMemory attaches the
 * caller's memory instead.
 */
#include "FramePlanes.h"

#include <cstring>
#include <limits>

namespace {

// Bytes of pixels in one row of a plane of a code (chroma planes of 4:2:0 are half wide).
gint64 RowBytes(LONG code, gint64 width, int plane) noexcept
{
    switch (code) {
    case CSP_BGRA:
        return width * 4;
    case CSP_BGR:
        return width * 3;
    case CSP_YUY2:
    case CSP_UYVY:
        // Two pixels share four bytes, so an odd width is rounded up to a whole pair: 5 pixels
        // take 3 pairs, 12 bytes.
        return (width + 1) / 2 * 4;
    default:
        // Planar chroma rounds up too, so that the last odd column keeps its sample: 5 luma bytes
        // go with 3 chroma bytes.
        return plane == 0 ? width : (width + 1) / 2;
    }
}

gint64 Rows(LONG code, gint64 height, int plane) noexcept
{
    // Only the chroma planes of the two planar codes have half the rows, rounded up: a height of 5
    // gives 3.
    return (code == CSP_I420 || code == CSP_YV12) && plane > 0 ? (height + 1) / 2 : height;
}

// What PlanesOf reads from a frame, to be used only when it returned true. The pointers belong to
// the frame's buffer and are good only while the frame keeps that buffer.
struct SPlanes {
    LONG m_nCode = 0;
    int m_nPlanes = 0;
    BYTE* m_pBuffer = nullptr;
    gint64 m_nBufferBytes = 0;
    BYTE* m_apPlane[3] = {};
    gint64 m_anStride[3] = {};
};

// The planes of a frame of the components, checked to lie inside its buffer for the rows
// of its size; false when they do not.
bool PlanesOf(IVideoFrame* pFrame, LONG nWidth, LONG nHeight, SPlanes& planes) noexcept
{
    LONG code = 0, count = 0, bytes = 0;
    // The count is limited to 3 because the loop below writes into arrays of three entries.
    if (FAILED(pFrame->GetColorSpace(&code)) || FAILED(pFrame->GetPlaneCount(&count)) || count < 1 || count > 3 ||
        FAILED(pFrame->GetBuffer(&planes.m_pBuffer)) || FAILED(pFrame->GetBufferSize(&bytes)) || !planes.m_pBuffer)
        return false;
    // Bits outside the layout mask are dropped, so that the code can be compared with
    // CodeOfVideoFormat's and selects the right case in RowBytes and Rows.
    planes.m_nCode = code & CSP_LAYOUT_MASK;
    planes.m_nPlanes = static_cast<int>(count);
    planes.m_nBufferBytes = bytes;
    for (int p = 0; p < planes.m_nPlanes; ++p) {
        LONG stride = 0;
        if (FAILED(pFrame->GetPlane(p, &planes.m_apPlane[p])) || FAILED(pFrame->GetStride(p, &stride)) ||
            !planes.m_apPlane[p] || stride < 0)
            return false;
        planes.m_anStride[p] = stride;
        const gint64 offset = planes.m_apPlane[p] - planes.m_pBuffer;
        const gint64 rows = Rows(planes.m_nCode, nHeight, p);
        const gint64 rowBytes = RowBytes(planes.m_nCode, nWidth, p);
        // The last row needs its pixels but not its padding: BGRA 4 wide and 2 high with stride 20
        // must have 20 + 16 = 36 bytes, not 40. With no rows the end is not computed, as rows - 1
        // would be negative.
        if (offset < 0 || stride < rowBytes ||
            (rows > 0 && offset + (rows - 1) * stride + rowBytes > planes.m_nBufferBytes))
            return false;
    }
    return true;
}

// Rows of every plane from one side to the other; the GStreamer side's planes are its own
// mapping, which holds the rows of its info by construction.
bool CopyPlanes(const GstVideoFrame& gst, IVideoFrame* pFrame, bool bToFrame) noexcept
{
    const GstVideoInfo& info = gst.info;
    const LONG code = CodeOfVideoFormat(GST_VIDEO_INFO_FORMAT(&info));
    LONG width = 0, height = 0;
    // There is no scaling or cropping here: both sides must have the same size, since one row
    // count and one row length serve for both.
    if (code == 0 || FAILED(pFrame->GetWidth(&width)) || FAILED(pFrame->GetHeight(&height)) ||
        width != GST_VIDEO_INFO_WIDTH(&info) || height != GST_VIDEO_INFO_HEIGHT(&info))
        return false;
    SPlanes planes;
    if (!PlanesOf(pFrame, width, height, planes) || planes.m_nCode != code ||
        planes.m_nPlanes != static_cast<int>(GST_VIDEO_INFO_N_PLANES(&info)))
        return false;
    for (int p = 0; p < planes.m_nPlanes; ++p) {
        auto* gstPlane = static_cast<BYTE*>(GST_VIDEO_FRAME_PLANE_DATA(&gst, p));
        const gint64 gstStride = GST_VIDEO_FRAME_PLANE_STRIDE(&gst, p);
        const gint64 rowBytes = RowBytes(code, width, p);
        if (gstStride < rowBytes)
            return false;
        const gint64 rows = Rows(code, height, p);
        // Equal strides allow one copy for the whole plane, padding between rows included. It
        // stops at the last row's pixels, the same end PlanesOf checked: 4 rows of 5 bytes with
        // stride 8 copy 3 * 8 + 5 = 29 bytes.
        if (gstStride == planes.m_anStride[p] && rows > 0) {
            const size_t bytes = static_cast<size_t>((rows - 1) * gstStride + rowBytes);
            bToFrame ? std::memcpy(planes.m_apPlane[p], gstPlane, bytes)
                     : std::memcpy(gstPlane, planes.m_apPlane[p], bytes);
            continue;
        }
        // With different strides each side advances by its own, and only pixel bytes are copied,
        // so the target's padding stays as it was.
        for (gint64 row = 0; row < rows; ++row) {
            BYTE* framed = planes.m_apPlane[p] + row * planes.m_anStride[p];
            BYTE* mapped = gstPlane + row * gstStride;
            bToFrame ? std::memcpy(framed, mapped, static_cast<size_t>(rowBytes))
                     : std::memcpy(mapped, framed, static_cast<size_t>(rowBytes));
        }
    }
    return true;
}

} // namespace

// The copying, frame-making and lending functions take 0 as a refusal, so a format added here must
// also be right in RowBytes, Rows and FillBlack.
LONG CodeOfVideoFormat(GstVideoFormat nFormat) noexcept
{
    switch (nFormat) {
    case GST_VIDEO_FORMAT_BGRA:
        return CSP_BGRA;
    case GST_VIDEO_FORMAT_BGR:
        return CSP_BGR;
    case GST_VIDEO_FORMAT_I420:
        return CSP_I420;
    case GST_VIDEO_FORMAT_YV12:
        return CSP_YV12;
    case GST_VIDEO_FORMAT_YUY2:
        return CSP_YUY2;
    case GST_VIDEO_FORMAT_UYVY:
        return CSP_UYVY;
    default:
        return 0;
    }
}

GstVideoInfo DefaultLayout(const GstVideoInfo& info)
{
    GstVideoInfo layout;
    gst_video_info_init(&layout);
    // A failed set_format is followed by a fresh init, so the caller gets a plainly unknown
    // format, for which CodeOfVideoFormat gives 0 and no frame is made.
    if (!gst_video_info_set_format(&layout, GST_VIDEO_INFO_FORMAT(&info), GST_VIDEO_INFO_WIDTH(&info),
                                   GST_VIDEO_INFO_HEIGHT(&info)))
        gst_video_info_init(&layout);
    return layout;
}

bool FrameMatches(IVideoFrame* pFrame, const GstVideoInfo& info) noexcept
{
    LONG code = 0, width = 0, height = 0;
    // A null frame counts as no match, so callers can test and create in one step, the first time
    // as well.
    if (!pFrame || FAILED(pFrame->GetColorSpace(&code)) || FAILED(pFrame->GetWidth(&width)) ||
        FAILED(pFrame->GetHeight(&height)))
        return false;
    if (code != CodeOfVideoFormat(GST_VIDEO_INFO_FORMAT(&info)) || width != GST_VIDEO_INFO_WIDTH(&info) ||
        height != GST_VIDEO_INFO_HEIGHT(&info))
        return false;
    // Strides are compared too, because a frame of equal size but other row spacing would misplace
    // every row after the first in memory lent to it.
    for (guint p = 0; p < GST_VIDEO_INFO_N_PLANES(&info); ++p) {
        LONG stride = 0;
        if (FAILED(pFrame->GetStride(static_cast<LONG>(p), &stride)) || stride != GST_VIDEO_INFO_PLANE_STRIDE(&info, p))
            return false;
    }
    return true;
}

ComPtr<IVideoFrame> NewShapedFrame(const GstVideoInfo& info)
{
    const LONG code = CodeOfVideoFormat(GST_VIDEO_INFO_FORMAT(&info));
    const gint64 width = GST_VIDEO_INFO_WIDTH(&info), height = GST_VIDEO_INFO_HEIGHT(&info);
    // The limits are tested in 64 bits before the casts to LONG further down.
    if (code == 0 || width <= 0 || height <= 0 || width > std::numeric_limits<LONG>::max() ||
        height > std::numeric_limits<LONG>::max())
        return {};
    for (guint p = 0; p < GST_VIDEO_INFO_N_PLANES(&info); ++p)
        if (GST_VIDEO_INFO_PLANE_STRIDE(&info, p) < 0 ||
            GST_VIDEO_INFO_PLANE_STRIDE(&info, p) > std::numeric_limits<LONG>::max())
            return {};
    ComPtr<IVideoFrame> frame;
    if (FAILED(CoCreateInstance(CLSID_CVideoFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IVideoFrame, frame.PutVoid())))
        return {};
    // The first failing call ends the chain, and the strides are then skipped. The aspect ratio is
    // set from the size itself, 1920:1080 for a frame of 1920 by 1080; info's pixel aspect ratio
    // is not used.
    bool made = SUCCEEDED(frame->SetColorSpace(code)) && SUCCEEDED(frame->SetWidth(static_cast<LONG>(width))) &&
                SUCCEEDED(frame->SetHeight(static_cast<LONG>(height))) &&
                SUCCEEDED(frame->SetAspectRatioX(static_cast<LONG>(width))) &&
                SUCCEEDED(frame->SetAspectRatioY(static_cast<LONG>(height)));
    for (guint p = 0; made && p < GST_VIDEO_INFO_N_PLANES(&info); ++p)
        made = SUCCEEDED(frame->SetStride(static_cast<LONG>(p), GST_VIDEO_INFO_PLANE_STRIDE(&info, p)));
    if (!made)
        return {};
    return frame;
}

ComPtr<IVideoFrame> NewFrameLike(const GstVideoInfo& info)
{
    const LONG code = CodeOfVideoFormat(GST_VIDEO_INFO_FORMAT(&info));
    const gint64 width = GST_VIDEO_INFO_WIDTH(&info), height = GST_VIDEO_INFO_HEIGHT(&info);
    if (code == 0 || width <= 0 || height <= 0)
        return {};
    // The planes one after another with GStreamer's strides, as the components lay them out.
    gint64 bytes = 0;
    // Adds up stride times rows for the planes: I420 of 6 by 4 with strides 8, 4 and 4 needs 32 +
    // 8 + 8 = 48 bytes. The sum is tested after each plane, so it fits LONG when it is cast for
    // AllocateBuffer.
    for (guint p = 0; p < GST_VIDEO_INFO_N_PLANES(&info); ++p) {
        const gint64 stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, p);
        if (stride < RowBytes(code, width, static_cast<int>(p)) || stride > std::numeric_limits<LONG>::max())
            return {};
        bytes += stride * Rows(code, height, static_cast<int>(p));
        if (bytes > std::numeric_limits<LONG>::max())
            return {};
    }
    ComPtr<IVideoFrame> frame = NewShapedFrame(info);
    if (!frame || FAILED(frame->AllocateBuffer(static_cast<LONG>(bytes))))
        return {};
    return frame;
}

bool LendMemory(IVideoFrame* pFrame, const GstVideoInfo& info, BYTE* pData, gsize nBytes)
{
    const LONG code = CodeOfVideoFormat(GST_VIDEO_INFO_FORMAT(&info));
    const gint64 width = GST_VIDEO_INFO_WIDTH(&info), height = GST_VIDEO_INFO_HEIGHT(&info);
    if (!pFrame || code == 0 || !pData || width <= 0 || height <= 0 ||
        nBytes > static_cast<gsize>(std::numeric_limits<LONG>::max()))
        return false;
    const auto bytes = static_cast<gint64>(nBytes);
    for (guint p = 0; p < GST_VIDEO_INFO_N_PLANES(&info); ++p) {
        const gint64 stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, p);
        const gint64 rowBytes = RowBytes(code, width, static_cast<int>(p));
        const gint64 rows = Rows(code, height, static_cast<int>(p));
        const gsize offset = GST_VIDEO_INFO_PLANE_OFFSET(&info, p);
        // Every quantity below LONG's range, so the products stay inside 64 bits.
        if (stride < rowBytes || stride > std::numeric_limits<LONG>::max() || offset >= nBytes ||
            height > std::numeric_limits<LONG>::max() || static_cast<gint64>(offset) + (rows - 1) * stride + rowBytes > bytes)
            return false;
    }
    const ComPtr<IBorrowedBuffer> borrower = ComPtr<IVideoFrame>::Retain(pFrame).Query<IBorrowedBuffer>();
    bool lent = borrower && SUCCEEDED(borrower->BorrowBuffer(pData, static_cast<LONG>(bytes)));
    // The planes are placed only after the buffer is borrowed. If one cannot be set, the frame may
    // still hold pData, so the caller has to take the memory back after a false result too.
    for (guint p = 0; lent && p < GST_VIDEO_INFO_N_PLANES(&info); ++p)
        lent = SUCCEEDED(pFrame->SetPlane(static_cast<LONG>(p), pData + GST_VIDEO_INFO_PLANE_OFFSET(&info, p)));
    return lent;
}

bool CopyToFrame(const GstVideoFrame& source, IVideoFrame* pTarget) noexcept
{
    return pTarget && CopyPlanes(source, pTarget, true);
}

bool CopyFromFrame(IVideoFrame* pSource, GstVideoFrame& target) noexcept
{
    // The target goes in as CopyPlanes' const frame but is written through its plane pointers, so
    // it must be mapped for writing.
    return pSource && CopyPlanes(target, pSource, false);
}

void FillBlack(GstVideoFrame& frame) noexcept
{
    const GstVideoInfo& info = frame.info;
    const LONG code = CodeOfVideoFormat(GST_VIDEO_INFO_FORMAT(&info));
    const gint64 width = GST_VIDEO_INFO_WIDTH(&info), height = GST_VIDEO_INFO_HEIGHT(&info);
    for (guint p = 0; p < GST_VIDEO_INFO_N_PLANES(&info); ++p) {
        auto* plane = static_cast<BYTE*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, p));
        const gint64 stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, p);
        const gint64 rowBytes = RowBytes(code, width, static_cast<int>(p));
        // Only the pixel bytes of each row are written; padding up to the stride is left alone.
        for (gint64 row = 0; row < Rows(code, height, static_cast<int>(p)); ++row) {
            BYTE* line = plane + row * stride;
            if (code == CSP_BGRA || code == CSP_BGR) {
                std::memset(line, 0, static_cast<size_t>(rowBytes));
                // Alpha is the fourth byte of each BGRA pixel, at 3, 7, 11 and so on; for BGR the
                // loop ends at once.
                for (gint64 x = 3; code == CSP_BGRA && x < rowBytes; x += 4)
                    line[x] = 255;
            } else if (code == CSP_YUY2 || code == CSP_UYVY) {
                const BYTE luma = 16, chroma = 128;
                // Luma sits on even bytes in YUY2 and on odd bytes in UYVY, so a row starts 16,
                // 128 in the first and 128, 16 in the second.
                for (gint64 x = 0; x < rowBytes; ++x)
                    line[x] = (x % 2 == 0) == (code == CSP_YUY2) ? luma : chroma;
            } else {
                // Black in video range is luma 16 with both chroma planes at the neutral 128;
                // zeros in the chroma would give a colour cast.
                std::memset(line, p == 0 ? 16 : 128, static_cast<size_t>(rowBytes));
            }
        }
    }
}
