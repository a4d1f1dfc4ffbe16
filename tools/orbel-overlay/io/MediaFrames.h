// Pictures between FFmpeg and the media components: FFmpeg frames become frames of the
// media components in the decoder's own layout wherever the components have a code for
// it, with the colour their tags give (AvColour.h), so that the components' conversions
// are the ones used; only layouts without a code pass through libswscale, to BGRA, read
// with the same colour.
#pragma once

#include "FfmpegHandles.h"
#include "frame/FrameColour.h"
#include "media/ComPtr.h"

#include <orbel/Media.h>

// The media components' code of an FFmpeg pixel format, or 0 when they have none; the
// full-range ("J") 4:2:0 layout is I420 of full range.
LONG CodeOfPixelFormat(AVPixelFormat format) noexcept;
// The FFmpeg pixel format of a code (its row order aside), or AV_PIX_FMT_NONE.
AVPixelFormat PixelFormatOfCode(LONG code) noexcept;

// A new frame of the media components, top row first, with a zeroed buffer laid out in
// the code's default planes. Throws CToolError when the component cannot make one.
ComPtr<IVideoFrame> NewVideoFrame(LONG code, int nWidth, int nHeight);

// Converts to a layout the components have a code for; one per stream, reused.
class CScaler {
public:
    // A frame in dstFormat of the source's size; throws CToolError when libswscale cannot.
    // A YUV source is read with sourceColour when one is given (resolved: no part
    // unknown), otherwise with libswscale's own choice.
    const AVFrame& Convert(const AVFrame& source, AVPixelFormat dstFormat,
                           const FrameColour* pSourceColour = nullptr);

private:
    // What the context was last made for, so that its colour is set when it changes.
    struct Key {
        int m_nFormat = -1, m_nWidth = 0, m_nHeight = 0, m_nTarget = -1;
        FrameColour m_oColour;
        bool m_bColour = false;
        bool operator==(const Key&) const = default;
    };
    SwsHandle m_pContext;
    Key m_oKey;
    AvFrame m_pResult;
};

// A frame of the media components holding the picture of source: in its own layout when
// CodeOfPixelFormat knows it, with the colour its tags give (unknown where untagged: the
// components then follow the rule by height, as players guess); otherwise converted to
// BGRA through scaler (alpha kept where the source has one, opaque otherwise), YUV read
// with the tags' colour, resolved by the same rule.
ComPtr<IVideoFrame> FrameFromAv(const AVFrame& source, CScaler& scaler);

// Copies the picture of frame, whose code must be that of target's format, into target
// (same size), top row first whatever the frame's row order.
void CopyFrameToAv(IVideoFrame* frame, AVFrame& target);
