// Pictures between FFmpeg and the media components: FFmpeg frames become frames of the
// media components in the decoder's own layout wherever the components have a code for
// it, so that the components' conversions are the ones used; only layouts without a code
// pass through libswscale, to BGRA.
#pragma once

#include "FfmpegHandles.h"
#include "media/ComPtr.h"

#include <orbel/Media.h>

// The media components' code of an FFmpeg pixel format, or 0 when they have none. Full-
// range ("JPEG") YUV has none: the components read YUV as limited range.
LONG CodeOfPixelFormat(AVPixelFormat format, AVColorRange range) noexcept;
// The FFmpeg pixel format of a code (its row order aside), or AV_PIX_FMT_NONE.
AVPixelFormat PixelFormatOfCode(LONG code) noexcept;

// A new frame of the media components, top row first, with a zeroed buffer laid out in
// the code's default planes. Throws CToolError when the component cannot make one.
ComPtr<IVideoFrame> NewVideoFrame(LONG code, int nWidth, int nHeight);

// Converts to a layout the components have a code for; one per stream, reused.
class CScaler {
public:
    // A frame in dstFormat of the source's size; throws CToolError when libswscale cannot.
    const AVFrame& Convert(const AVFrame& source, AVPixelFormat dstFormat);

private:
    SwsHandle m_pContext;
    AvFrame m_pResult;
};

// A frame of the media components holding the picture of source: in its own layout when
// CodeOfPixelFormat knows it, otherwise converted to BGRA through scaler (alpha kept
// where the source has one, opaque otherwise).
ComPtr<IVideoFrame> FrameFromAv(const AVFrame& source, CScaler& scaler);

// Copies the picture of frame, whose code must be that of target's format, into target
// (same size), top row first whatever the frame's row order.
void CopyFrameToAv(IVideoFrame* frame, AVFrame& target);
