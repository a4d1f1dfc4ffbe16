// The first stage of a render: for each frame, the destination (the background's picture
// as a new frame of the output size, in the background's own code or BGRA in bgra mode)
// and the overlay's picture.
#pragma once

#include "CBoundedQueue.h"
#include "CFrameConverterHelper.h"
#include "CRenderJob.h"
#include "CStageClock.h"
#include "RenderFrames.h"

class CDecodeStage {
public:
    // The sources are only read from Run's thread while it runs.
    CDecodeStage(const RenderSettings& settings, IPictureSource& background, IPictureSource& overlay);

    // On the stage's own thread, in a COM session of its own: every frame of the render
    // into output, in order, then Close. Throws CToolError (or CQueueAborted).
    void Run(CBoundedQueue<DecodedFrame>& output);

    double BusySeconds() const noexcept { return m_oClock.Seconds(); }

private:
    ComPtr<IVideoFrame> Destination(CFrameConverterHelper& converter, double dSeconds);

    const RenderSettings& m_oSettings;
    IPictureSource& m_rBackground;
    IPictureSource& m_rOverlay;
    CStageClock m_oClock;
};
