/*
 * Carries pictures both ways between FFmpeg frames and media component frames. FrameFromAv looks
 * up a code for the decoder's layout, lets CScaler convert to BGRA when there is none, then copies
 * row by row into a frame from NewVideoFrame. CopyFrameToAv goes the other way and demands an
 * exact match of layout and size. Both get their plane pointers from FramePlane, which checks the
 * geometry before any byte is copied.
 */
#include "MediaFrames.h"

#include "AvColour.h"
#include "ToolError.h"
#include "frame/FrameLayout.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/imgutils.h>
}

namespace {

struct CodeMapping {
    AVPixelFormat m_nFormat;
    LONG m_nCode;
};

// The first layout of a code is the one PixelFormatOfCode gives.
constexpr CodeMapping kCodes[] = {
    {AV_PIX_FMT_YUV420P, CSP_I420}, {AV_PIX_FMT_YUYV422, CSP_YUY2}, {AV_PIX_FMT_UYVY422, CSP_UYVY},
    {AV_PIX_FMT_BGRA, CSP_BGRA},    {AV_PIX_FMT_BGR24, CSP_BGR},    {AV_PIX_FMT_YUVJ420P, CSP_I420},
};

// Plane index of the frame for FFmpeg's plane index: FFmpeg orders planar YUV as Y, U, V,
// as I420 does.
struct PlaneView {
    BYTE* m_pData = nullptr;
    LONG m_nStride = 0;
    std::int64_t m_nRows = 0;
    std::int64_t m_nRowBytes = 0;
};

// The view starts out null and zero, so a plane the frame does not supply is caught by the test
// below. Since a row has at least 0 bytes, a negative stride is refused as well.
PlaneView FramePlane(IVideoFrame* frame, LONG code, LONG width, LONG height, int plane)
{
    PlaneView view;
    frame->GetPlane(plane, &view.m_pData);
    frame->GetStride(plane, &view.m_nStride);
    view.m_nRows = FrameLayout::PlaneRows(code, plane, height);
    view.m_nRowBytes = FrameLayout::RowBytes(code, plane, width);
    if (!view.m_pData || view.m_nRows < 0 || view.m_nRowBytes < 0 || view.m_nStride < view.m_nRowBytes)
        throw CToolError("media components", "a frame's plane is not laid out as its code says");
    return view;
}

} // namespace

LONG CodeOfPixelFormat(AVPixelFormat format) noexcept
{
    for (const CodeMapping& mapping : kCodes)
        if (mapping.m_nFormat == format)
            return mapping.m_nCode;
    return 0;
}

// The mask removes the row order before the lookup, so both orders give the same format. The
// mapping does not round-trip for full range: YUVJ420P gives CSP_I420, which gives back YUV420P.
AVPixelFormat PixelFormatOfCode(LONG code) noexcept
{
    for (const CodeMapping& mapping : kCodes)
        if (mapping.m_nCode == (code & CSP_LAYOUT_MASK))
            return mapping.m_nFormat;
    return AV_PIX_FMT_NONE;
}

ComPtr<IVideoFrame> NewVideoFrame(LONG code, int nWidth, int nHeight)
{
    ComPtr<IVideoFrame> frame;
    const std::int64_t bytes = FrameLayout::BytesNeeded(code, nWidth, nHeight);
    if (bytes <= 0 || FAILED(CoCreateInstance(CLSID_CVideoFrame, nullptr, CLSCTX_ALL, IID_IVideoFrame,
                                              frame.PutVoid())))
        throw CToolError("media components", "cannot make a video frame of " + std::to_string(nWidth) + "x" +
                                                 std::to_string(nHeight));
    frame->SetColorSpace(code);
    frame->SetWidth(nWidth);
    frame->SetHeight(nHeight);
    // An aspect ratio equal to the size, such as 1920:1080 for a 1920x1080 picture, means square
    // pixels.
    frame->SetAspectRatioX(nWidth);
    frame->SetAspectRatioY(nHeight);
    frame->SetFrameFlags(0);
    if (FAILED(frame->AllocateBuffer(static_cast<LONG>(bytes))))
        throw CToolError("media components", "out of memory for a frame");
    return frame;
}

// Rebuilds the context when format, size, target or colour differ from the last call, and
// otherwise reuses it. The result is the scaler's own frame: the next call overwrites or replaces
// it, so callers copy what they need first.
const AVFrame& CScaler::Convert(const AVFrame& source, AVPixelFormat dstFormat, const FrameColour* pSourceColour)
{
    const auto srcFormat = static_cast<AVPixelFormat>(source.format);
    // The last flag tells "no colour given" from a given colour that happens to equal the default.
    const Key key{source.format, source.width, source.height, dstFormat,
                  pSourceColour ? *pSourceColour : FrameColour(), pSourceColour != nullptr};
    if (!m_pContext || !(key == m_oKey)) {
        // A new context for every change, so that none keeps the colour of another.
        m_oKey = Key();
        // Source and target sizes are the same, so only the layout changes.
        m_pContext.reset(sws_getContext(source.width, source.height, srcFormat, source.width, source.height,
                                        dstFormat, SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!m_pContext)
            throw CToolError("libswscale", std::string("cannot convert pictures of layout ") +
                                               (av_get_pix_fmt_name(srcFormat) ? av_get_pix_fmt_name(srcFormat) : "?"));
        if (pSourceColour)
            SetScalerSourceColour(m_pContext.get(), *pSourceColour);
        // Stored last: if setting the colour throws, the key stays blank and the next picture
        // builds a new context instead of using a half-configured one.
        m_oKey = key;
    }
    if (!m_pResult || m_pResult->width != source.width || m_pResult->height != source.height ||
        m_pResult->format != dstFormat)
        m_pResult = MakeAvFrame(dstFormat, source.width, source.height);
    sws_scale(m_pContext.get(), source.data, source.linesize, 0, source.height, m_pResult->data,
              m_pResult->linesize);
    return *m_pResult;
}

ComPtr<IVideoFrame> FrameFromAv(const AVFrame& source, CScaler& scaler)
{
    const AVFrame* picture = &source;
    const PictureColour colour = ColourOfPicture(source);
    LONG code = CodeOfPixelFormat(static_cast<AVPixelFormat>(source.format));
    // For example, yuv420p has a code and keeps its layout, while 10-bit yuv420p10 has none and
    // goes through the scaler.
    if (code == 0) {
        // The conversion needs definite values, so unknown tags are resolved by height here, while
        // a frame kept in its own layout carries its tags as they are.
        const FrameColour resolved = ResolvedColour(colour.m_oTagged, source.height);
        picture = &scaler.Convert(source, AV_PIX_FMT_BGRA, colour.m_bYuv ? &resolved : nullptr);
        code = CSP_BGRA;
    }
    ComPtr<IVideoFrame> frame = NewVideoFrame(code, picture->width, picture->height);
    // BGR pixels no longer depend on a YUV matrix or range, so they get no colour tags.
    if (code != CSP_BGRA && code != CSP_BGR)
        SetColour(frame.Get(), colour.m_oTagged);
    const int planes = FrameLayout::PlaneCount(code);
    for (int plane = 0; plane < planes; ++plane) {
        const PlaneView view = FramePlane(frame.Get(), code, picture->width, picture->height, plane);
        // Copied by row because the two strides may differ: a row of 1918 bytes can sit in a
        // 1920-byte line on one side and a wider one on the other. Only the picture's bytes move,
        // not the padding.
        for (std::int64_t row = 0; row < view.m_nRows; ++row)
            std::memcpy(view.m_pData + row * view.m_nStride, picture->data[plane] + row * picture->linesize[plane],
                        static_cast<size_t>(view.m_nRowBytes));
    }
    return frame;
}

// The target must already own buffers, as those from the MakeAvFrame overload with a size do. A
// YUVJ420P target is refused, since no code maps back to it.
void CopyFrameToAv(IVideoFrame* frame, AVFrame& target)
{
    LONG code = 0, width = 0, height = 0;
    frame->GetColorSpace(&code);
    frame->GetWidth(&width);
    frame->GetHeight(&height);
    if (PixelFormatOfCode(code) != target.format || width != target.width || height != target.height)
        throw CToolError("media components", "a frame does not have the layout the encoder takes");
    const bool bottomUp = FrameLayout::IsBottomUp(code);
    const int planes = FrameLayout::PlaneCount(code);
    for (int plane = 0; plane < planes; ++plane) {
        const PlaneView view = FramePlane(frame, code, width, height, plane);
        // The frame's row can be longer than the target's line, so the shorter length bounds the
        // copy.
        const auto rowBytes = static_cast<size_t>(std::min<std::int64_t>(view.m_nRowBytes, target.linesize[plane]));
        for (std::int64_t row = 0; row < view.m_nRows; ++row) {
            // For a bottom-up frame of 1080 rows, target row 0 comes from row 1079 and target row
            // 1079 from row 0.
            const std::int64_t from = bottomUp ? view.m_nRows - 1 - row : row;
            std::memcpy(target.data[plane] + row * target.linesize[plane], view.m_pData + from * view.m_nStride,
                        rowBytes);
        }
    }
}
