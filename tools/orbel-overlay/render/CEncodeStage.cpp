/*
 * Drains the drawn frames into the sinks and finishes them once the queue is closed and empty. An
 * aborted queue makes Pop throw, which skips the finishing.
 */
#include "CEncodeStage.h"

#include "CProgressBar.h"
#include "Interrupt.h"

CEncodeStage::CEncodeStage(const RenderSettings& settings, std::span<IFrameSink* const> sinks)
    : m_oSettings(settings), m_oSinks(sinks)
{
}

void CEncodeStage::Run(CBoundedQueue<DrawnFrame>& input)
{
    CProgressBar progress(m_oSettings.m_nFrames, m_oSettings.m_bQuiet);
    int64_t done = 0;
    while (std::optional<DrawnFrame> frame = input.Pop()) {
        ThrowIfInterrupted();
        m_oClock.Begin();
        // Sinks number frames from the first kept one: if that is 10, frame 12 is written as 2.
        if (frame->m_nIndex >= m_oSettings.m_nFirstKept)
            for (IFrameSink* sink : m_oSinks)
                sink->Write(frame->m_pFrame.Get(), frame->m_nIndex - m_oSettings.m_nFirstKept);
        frame.reset(); // released before the wait for the next one
        m_oClock.End();
        progress.Update(++done);
    }
    // Catches an interruption that came after the last frame's check, before any output is
    // completed.
    ThrowIfInterrupted();
    m_oClock.Begin();
    for (IFrameSink* sink : m_oSinks)
        sink->Finish();
    m_oClock.End();
    progress.Finish();
}
