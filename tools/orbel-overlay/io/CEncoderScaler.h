// Turns BGRA pictures into the layout an encoder is given (any planar YUV, with or
// without alpha, of any depth) with the output's colour, through libswscale. Alpha is
// carried straight, as it is in the BGRA picture.
#pragma once

#include "FfmpegHandles.h"
#include "frame/FrameColour.h"

class CEncoderScaler {
public:
    // colour: resolved (no part unknown); what the output's tags state.
    CEncoderScaler(AVPixelFormat target, int nWidth, int nHeight, const FrameColour& colour);

    // The picture of bgra (of the size given above) in the target layout. The frame is
    // the scaler's; it is made writable again before the next picture is written into
    // it, so an encoder may keep a reference to it. Throws CToolError when it cannot.
    AVFrame& Convert(const AVFrame& bgra);

private:
    SwsHandle m_pContext;
    AvFrame m_pResult;
};
