// The last stage of a render: each kept frame to every sink, the progress bar, and the
// sinks finished after the last frame.
#pragma once

#include "CBoundedQueue.h"
#include "CRenderJob.h"
#include "CStageClock.h"
#include "RenderFrames.h"

#include <span>

class CEncodeStage {
public:
    // The sinks are only used from Run's thread.
    CEncodeStage(const RenderSettings& settings, std::span<IFrameSink* const> sinks);

    // Every frame of input, in order, to the sinks (frames before the first kept one are
    // counted but not written); once input is closed, every sink finished. A failure or
    // an interruption throws before any sink has finished.
    void Run(CBoundedQueue<DrawnFrame>& input);

    double BusySeconds() const noexcept { return m_oClock.Seconds(); }

private:
    const RenderSettings& m_oSettings;
    std::span<IFrameSink* const> m_oSinks;
    CStageClock m_oClock;
};
