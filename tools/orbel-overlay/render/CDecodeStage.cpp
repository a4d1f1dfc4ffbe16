/*
 * Produces the render's frames in order, pairing a destination the overlay may draw on with the
 * overlay's picture for the same time. The bounded queue paces the loop, since Push waits while it
 * is full.
 */
#include "CDecodeStage.h"

#include "COverlayHost.h"
#include "Interrupt.h"
#include "ToolError.h"

#include <utility>

CDecodeStage::CDecodeStage(const RenderSettings& settings, IPictureSource& background, IPictureSource& overlay)
    : m_oSettings(settings), m_rBackground(background), m_rOverlay(overlay)
{
}

void CDecodeStage::Run(CBoundedQueue<DecodedFrame>& output)
{
    // Declared before the converter, so COM outlives it and the frames made in the loop.
    const CComSession session;
    CFrameConverterHelper converter;
    for (int64_t n = 0; n < m_oSettings.m_nFrames; ++n) {
        ThrowIfInterrupted();
        m_oClock.Begin();
        DecodedFrame frame;
        // The index counts from the start of the whole render, the seconds from this job's first
        // frame: with a first frame of 100 at 30000/1001, n = 30 gives index 130 and 1.001
        // seconds.
        frame.m_nIndex = m_oSettings.m_nFirstFrame + n;
        // The inputs start at the first frame's time.
        const double seconds = static_cast<double>(n) * m_oSettings.m_nRateDen / m_oSettings.m_nRateNum;
        frame.m_pDestination = Destination(converter, seconds);
        frame.m_pOverlay = m_rOverlay.PictureAt(seconds);
        // Stopped before Push, so time spent waiting for room does not count as busy.
        m_oClock.End();
        output.Push(std::move(frame));
    }
    output.Close();
}

ComPtr<IVideoFrame> CDecodeStage::Destination(CFrameConverterHelper& converter, double dSeconds)
{
    ComPtr<IVideoFrame> picture = m_rBackground.PictureAt(dSeconds);
    LONG code = CSP_BGRA;
    if (!m_oSettings.m_bBgra)
        picture->GetColorSpace(&code);
    ComPtr<IVideoFrame> destination = converter.Convert(picture.Get(), code, m_oSettings.m_nWidth,
                                                        m_oSettings.m_nHeight);
    // A different pointer means the conversion already made a separate frame, and no copy is
    // needed.
    if (destination.Get() != picture.Get())
        return destination;
    // The source keeps its picture for later frames; the overlay draws into a copy.
    ComPtr<IUnknown> copy;
    if (FAILED(picture->Duplicate(DUPLICATE_DEEP, copy.Put())) || !(destination = copy.Query<IVideoFrame>()))
        throw CToolError("media components", "cannot copy a frame");
    return destination;
}
