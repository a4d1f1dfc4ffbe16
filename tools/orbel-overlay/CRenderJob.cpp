/*
 * Draws a fixed number of frames, each made by drawing the overlay picture for that moment into a
 * background picture, and hands them to the sinks. Destination supplies the frame to draw on; Run
 * drives the loop and is left by an exception on failure or interruption. The sinks' Finish is
 * therefore reached only after the last frame.
 */
#include "CRenderJob.h"

#include "CProgressBar.h"
#include "Interrupt.h"
#include "ToolError.h"

#include <cstdio>

CRenderJob::CRenderJob(const RenderSettings& settings, IVideoOverlay* pOverlay)
    : m_oSettings(settings), m_pOverlay(pOverlay)
{
}

ComPtr<IVideoFrame> CRenderJob::Destination(IPictureSource& background, double dSeconds)
{
    ComPtr<IVideoFrame> picture = background.PictureAt(dSeconds);
    LONG code = CSP_BGRA;
    if (!m_oSettings.m_bBgra)
        picture->GetColorSpace(&code);
    ComPtr<IVideoFrame> destination = m_oConverter.Convert(picture.Get(), code, m_oSettings.m_nWidth,
                                                           m_oSettings.m_nHeight);
    if (destination.Get() != picture.Get())
        return destination;
    // The source keeps its picture for later frames; the overlay draws into a copy.
    ComPtr<IUnknown> copy;
    if (FAILED(picture->Duplicate(DUPLICATE_DEEP, copy.Put())) || !(destination = copy.Query<IVideoFrame>()))
        throw CToolError("media components", "cannot copy a frame");
    return destination;
}

void CRenderJob::Run(IPictureSource& background, IPictureSource& overlay, std::span<IFrameSink* const> sinks)
{
    CProgressBar progress(m_oSettings.m_nFrames, m_oSettings.m_bQuiet);
    for (int64_t i = 0; i < m_oSettings.m_nFrames; ++i) {
        ThrowIfInterrupted();
        // The time comes from the index, not from a running sum, so rounding errors do not pile
        // up. At 30000/1001, frame 30 is at 30 * 1001 / 30000 = 1.001 seconds.
        const double seconds = static_cast<double>(i) * m_oSettings.m_nRateDen / m_oSettings.m_nRateNum;
        ComPtr<IVideoFrame> destination = Destination(background, seconds);
        ComPtr<IVideoFrame> picture = overlay.PictureAt(seconds);
        m_pOverlay->SetTime(OverlayTime(m_oSettings.m_nTimeUnit, i, m_oSettings.m_nRateNum, m_oSettings.m_nRateDen));
        const HRESULT drawn = m_pOverlay->DrawFrame(destination.Get(), picture.Get());
        if (FAILED(drawn)) {
            char code[16];
            std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(drawn));
            throw CToolError("overlay", "DrawFrame failed at frame " + std::to_string(i) + " with " + code);
        }
        // Earlier frames are drawn but not written. With m_nFirstKept at 10, frame 10 reaches the
        // sinks as number 0.
        if (i >= m_oSettings.m_nFirstKept)
            for (IFrameSink* sink : sinks)
                sink->Write(destination.Get(), i - m_oSettings.m_nFirstKept);
        progress.Update(i + 1);
    }
    // The check in the loop comes before a frame, so this one catches an interruption during the
    // last.
    ThrowIfInterrupted();
    for (IFrameSink* sink : sinks)
        sink->Finish();
    progress.Finish();
}
