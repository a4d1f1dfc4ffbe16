/*
 * Takes decoded frames from one queue, has a single overlay object draw on them and passes them to
 * the next. The overlay is configured and replayed before the first Pop, so a refused document
 * fails before any frame is taken.
 */
#include "CDrawStage.h"

#include "COverlayHost.h"
#include "Interrupt.h"
#include "OverlayReplay.h"
#include "ToolError.h"

#include <cstdio>
#include <utility>

CDrawStage::CDrawStage(const RenderSettings& settings, const std::string& sDocument)
    : m_oSettings(settings), m_sDocument(sDocument)
{
}

void CDrawStage::Run(CBoundedQueue<DecodedFrame>& input, CBoundedQueue<DrawnFrame>& output)
{
    // Must stay above host: locals are destroyed in reverse order, so the overlay is released
    // while COM is still up.
    const CComSession session;
    COverlayHost host;
    if (!host.Configure(m_sDocument))
        throw CToolError(m_oSettings.m_sDocumentName, "does not load: the overlay refused it");
    IVideoOverlay* const overlay = host.Overlay();
    ReplayOverlayTimes(overlay, m_oSettings.m_nTimeUnit, m_oSettings.m_nFirstFrame, m_oSettings.m_nRateNum,
                       m_oSettings.m_nRateDen);
    while (std::optional<DecodedFrame> frame = input.Pop()) {
        ThrowIfInterrupted();
        m_oClock.Begin();
        // The time must be set before the draw, as DrawFrame is given only the two pictures.
        overlay->SetTime(OverlayTime(m_oSettings.m_nTimeUnit, frame->m_nIndex, m_oSettings.m_nRateNum,
                                     m_oSettings.m_nRateDen));
        const HRESULT drawn = overlay->DrawFrame(frame->m_pDestination.Get(), frame->m_pOverlay.Get());
        if (FAILED(drawn)) {
            char code[16];
            std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(drawn));
            throw CToolError("overlay", "DrawFrame failed at frame " + std::to_string(frame->m_nIndex) + " with " + code);
        }
        m_oClock.End();
        // Only the destination moves on; the overlay's picture is let go when this iteration ends.
        output.Push(DrawnFrame{frame->m_nIndex, std::move(frame->m_pDestination)});
    }
    output.Close();
}
