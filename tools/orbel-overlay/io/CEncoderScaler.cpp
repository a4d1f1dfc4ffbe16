/*
 * Sets up one libswscale context and one destination frame at construction and reuses both for
 * each picture; input and output have the same size, so only layout and colour change.
 */
#include "CEncoderScaler.h"

#include "AvColour.h"
#include "ToolError.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

CEncoderScaler::CEncoderScaler(AVPixelFormat target, int nWidth, int nHeight, const FrameColour& colour)
{
    m_pContext.reset(sws_getContext(nWidth, nHeight, AV_PIX_FMT_BGRA, nWidth, nHeight, target,
                                    SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
    if (!m_pContext)
        throw CToolError("libswscale", std::string("cannot convert pictures to ") +
                                           (av_get_pix_fmt_name(target) ? av_get_pix_fmt_name(target) : "?"));
    SetScalerTargetColour(m_pContext.get(), colour);
    m_pResult = MakeAvFrame(target, nWidth, nHeight);
}

AVFrame& CEncoderScaler::Convert(const AVFrame& bgra)
{
    if (bgra.format != AV_PIX_FMT_BGRA || bgra.width != m_pResult->width || bgra.height != m_pResult->height)
        throw CToolError("libswscale", "a picture does not have the layout or size the encoder's scaler takes");
    // An encoder may still hold a reference to the previous result. In that case this gives the
    // frame buffers of its own, so the write below does not alter a picture that is still being
    // read.
    if (av_frame_make_writable(m_pResult.get()) < 0)
        throw std::bad_alloc();
    sws_scale(m_pContext.get(), bgra.data, bgra.linesize, 0, bgra.height, m_pResult->data, m_pResult->linesize);
    return *m_pResult;
}
