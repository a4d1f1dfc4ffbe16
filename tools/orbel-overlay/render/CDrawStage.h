// The second stage of a render: the overlay object drawing each frame (SetTime with the
// frame's time, then DrawFrame into the destination).
#pragma once

#include "CBoundedQueue.h"
#include "CRenderJob.h"
#include "CStageClock.h"
#include "RenderFrames.h"

#include <string>

class CDrawStage {
public:
    CDrawStage(const RenderSettings& settings, const std::string& sDocument);

    // On the stage's own thread: a COM session, the overlay object made and configured
    // with the document and brought to the serial render's state at the job's first frame
    // (ReplayOverlayTimes), every frame of input drawn and passed to output, then Close; the
    // object is released before the session ends. Throws CToolError (or CQueueAborted).
    void Run(CBoundedQueue<DecodedFrame>& input, CBoundedQueue<DrawnFrame>& output);

    double BusySeconds() const noexcept { return m_oClock.Seconds(); }

private:
    const RenderSettings& m_oSettings;
    const std::string& m_sDocument;
    CStageClock m_oClock;
};
