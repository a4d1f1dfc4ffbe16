// The transition stage: takes the caller's two frames for one draw, captures the
// picture under the overlay, lets the processor of the current window make the
// transition's picture and hands the frames back.
#include "effects/ComposeEffect.h"

#include "media/Strict.h"
#include "media/Variant.h"

#include <exception>

namespace {

// Moves the caller's two references into the effect's members for one draw and back
// into the caller's when it goes, also when the draw ends with an error, so that no
// reference is lost or kept.
class CFrameHandOver {
public:
    CFrameHandOver(ComPtr<IVideoFrame>& rDestination, ComPtr<IVideoFrame>& rOverlay,
                   ComPtr<IVideoFrame>& rCallerFrame, ComPtr<IVideoFrame>& rCallerRefFrame) noexcept
        : m_rDestination(rDestination), m_rOverlay(rOverlay), m_rCallerFrame(rCallerFrame),
          m_rCallerRefFrame(rCallerRefFrame)
    {
        m_rDestination = std::move(m_rCallerFrame);
        m_rOverlay = std::move(m_rCallerRefFrame);
    }
    CFrameHandOver(const CFrameHandOver&) = delete;
    CFrameHandOver& operator=(const CFrameHandOver&) = delete;
    ~CFrameHandOver()
    {
        m_rCallerFrame = std::move(m_rDestination);
        m_rCallerRefFrame = std::move(m_rOverlay);
    }

private:
    ComPtr<IVideoFrame>& m_rDestination;
    ComPtr<IVideoFrame>& m_rOverlay;
    ComPtr<IVideoFrame>& m_rCallerFrame;
    ComPtr<IVideoFrame>& m_rCallerRefFrame;
};

// The frame as a VT_UNKNOWN input (null when there is none); the processor takes its
// own reference to what it keeps. Strict.
void PassSource(IImageEffects* pEffect, LONG nInput, IVideoFrame* pFrame)
{
    Variant oSource;
    oSource.SetUnknown(pFrame);
    Strict(pEffect->SetSource(nInput, *oSource.Get()), IID_IImageEffects);
}

// The processor lets go of its inputs when it has processed them. A transition that ends
// by an error before that clears them here instead, as the error unwinds, so that the
// processor keeps no frame of the draw past the draw. The results are not examined.
class CSourcesRollback {
public:
    explicit CSourcesRollback(IImageEffects* pEffect) noexcept
        : m_pEffect(pEffect), m_nUncaught(std::uncaught_exceptions())
    {
    }
    CSourcesRollback(const CSourcesRollback&) = delete;
    CSourcesRollback& operator=(const CSourcesRollback&) = delete;
    ~CSourcesRollback()
    {
        if (std::uncaught_exceptions() <= m_nUncaught)
            return;
        for (LONG nInput = 0; nInput < 3; ++nInput) {
            Variant oNone;
            oNone.SetUnknown(nullptr);
            m_pEffect->SetSource(nInput, *oNone.Get());
        }
    }

private:
    IImageEffects* m_pEffect;
    int m_nUncaught;
};

bool Process(IImageEffects* pEffect)
{
    VARIANT_BOOL bMade = VARIANT_FALSE;
    pEffect->Process(&bMade);
    return bMade == VARIANT_TRUE;
}

int32_t HeightOf(IVideoFrame* pFrame)
{
    LONG n = 0;
    pFrame->GetHeight(&n);
    return n;
}

int32_t WidthOf(IVideoFrame* pFrame)
{
    LONG n = 0;
    pFrame->GetWidth(&n);
    return n;
}

} // namespace

bool CComposeEffect::DrawTransition(IVideoFrame* pFrame, IVideoFrame* pRefFrame, int32_t nCenterX, int32_t nCenterY,
                                    double dAngle, ComPtr<IVideoFrame>* ppFrame, ComPtr<IVideoFrame>* ppRefFrame)
{
    if (!m_bEnabled)
        return false;
    // Between the windows, and after the end window where nothing would be applied,
    // nothing is captured either; the last capture is let go, since the next transition
    // captures anew before it uses one.
    if (PhaseAt(m_dCurrentTime) == ETransitionPhase::None) {
        m_pBackground.Reset();
        return true;
    }
    if (!pFrame || !pRefFrame || !ppFrame || !ppRefFrame || ppFrame->Get() != pFrame ||
        ppRefFrame->Get() != pRefFrame)
        return false;
    m_dPosX = nCenterX;
    m_dPosY = nCenterY;
    m_dDrawAngle = dAngle;
    const CFrameHandOver oHandOver(m_pDestination, m_pOverlay, *ppFrame, *ppRefFrame);
    m_nDestHeight = HeightOf(m_pDestination.Get());
    m_nDestWidth = WidthOf(m_pDestination.Get());
    m_nOverlayHeight = HeightOf(m_pOverlay.Get());
    m_nOverlayWidth = WidthOf(m_pOverlay.Get());
    CaptureBackground();
    ApplyTransition();
    return true;
}

void CComposeEffect::ApplyTransition()
{
    // Input 0 is the overlay in both windows; inputs 1 and 2 trade places: the start goes
    // from the background to the overlay, the end from the overlay to the background.
    switch (PhaseAt(m_dCurrentTime)) {
    case ETransitionPhase::Begin: {
        const CSourcesRollback oRollback(m_pBeginEffect.Get());
        PassSource(m_pBeginEffect.Get(), 0, m_pOverlay.Get());
        PassSource(m_pBeginEffect.Get(), 1, m_pBackground.Get());
        PassSource(m_pBeginEffect.Get(), 2, m_pOverlay.Get());
        if (Process(m_pBeginEffect.Get()))
            TakeResult(m_pBeginEffect.Get(), true);
        break;
    }
    case ETransitionPhase::End: {
        const CSourcesRollback oRollback(m_pEndEffect.Get());
        PassSource(m_pEndEffect.Get(), 0, m_pOverlay.Get());
        PassSource(m_pEndEffect.Get(), 2, m_pBackground.Get());
        PassSource(m_pEndEffect.Get(), 1, m_pOverlay.Get());
        // The end takes the output even when Process reports none; where the processor
        // then truly has none, the overlay stays as the start leaves it in that case.
        const bool bMade = Process(m_pEndEffect.Get());
        TakeResult(m_pEndEffect.Get(), bMade);
        break;
    }
    case ETransitionPhase::None:
        break;
    }
}

void CComposeEffect::TakeResult(IImageEffects* pEffect, bool bStrict)
{
    // GetResult stores into the variant without clearing it: it is empty here.
    Variant oResult;
    const HRESULT hr = pEffect->GetResult(0, oResult.Get());
    if (FAILED(hr)) {
        if (bStrict)
            Strict(hr, IID_IImageEffects);
        return;
    }
    ComPtr<IVideoFrame> pResult;
    if (oResult.Type() == VT_UNKNOWN)
        pResult = ComPtr<IUnknown>::Retain(V_UNKNOWN(oResult.Get())).Query<IVideoFrame>();
    m_pOverlay = std::move(pResult);
}
