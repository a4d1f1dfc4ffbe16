// The drawing pipeline: take both frames, run the four stages in their fixed order,
// compose the result into the destination where the rotation stage says (at (0, 0)
// unless it drew the overlay's box). No frame reference outlives the
// call.
#include "config/Numbers.h"
#include "media/Strict.h"
#include "overlay/VideoOverlay.h"

HRESULT STDMETHODCALLTYPE CVideoOverlay::DrawFrame(IUnknown* pFrame, IUnknown* pRefFrame)
{
    if (!pFrame || !pRefFrame || !m_bConfigured)
        return S_FALSE;
    const HRESULT hr = ComBoundary([&] { return Draw(pFrame, pRefFrame); });
    m_pFrame.Reset();
    m_pRefFrame.Reset();
    return hr;
}

HRESULT CVideoOverlay::Draw(IUnknown* pFrame, IUnknown* pRefFrame)
{
    HRESULT hr = pFrame->QueryInterface(IID_IVideoFrame, m_pFrame.PutVoid());
    if (FAILED(hr))
        return hr;
    hr = pRefFrame->QueryInterface(IID_IVideoFrame, m_pRefFrame.PutVoid());
    if (FAILED(hr))
        return hr;
    LONG nHeight = 0;
    LONG nWidth = 0;
    m_pFrame->GetHeight(&nHeight);
    m_pFrame->GetWidth(&nWidth);
    m_nFrameHeight = nHeight;
    m_nFrameWidth = nWidth;
    LONG nOverlayHeight = 0;
    LONG nOverlayWidth = 0;
    m_pRefFrame->GetHeight(&nOverlayHeight);
    m_pRefFrame->GetWidth(&nOverlayWidth);
    m_oDrawBudget = CDrawBudget(nWidth, nHeight, nOverlayWidth, nOverlayHeight).CappedAt(m_nPictureLimitCap);
    m_dDrawCenterX = m_dCenterX;
    m_dDrawCenterY = m_dCenterY;
    m_nComposeX = 0;
    m_nComposeY = 0;

    RunStages();
    if (!m_bBGRA)
        ComposeOverlay();
    return S_OK;
}

void CVideoOverlay::RunStages()
{
    // A stage that cannot do its work leaves the frames as they were; results are not
    // examined.
    if (m_bScale)
        ScaleRefFrame();
    TransitionStage();
    if (m_nChromaKey == 1)
        BuildAlphaMask();
    DrawRotated();
}

void CVideoOverlay::TransitionStage()
{
    if (!m_pFrame || !m_pRefFrame)
        return;
    const auto nCenterX = VideoOverlay::SaturateToInt32(m_dDrawCenterX);
    const auto nCenterY = VideoOverlay::SaturateToInt32(m_dDrawCenterY);
    m_oComposeEffect.SetDrawBudget(m_oDrawBudget);
    m_oComposeEffect.SetWholeFrame(m_bWholeFrame);
    m_oComposeEffect.DrawTransition(m_pFrame.Get(), m_pRefFrame.Get(), nCenterX, nCenterY, m_dAngle, &m_pFrame,
                                    &m_pRefFrame);
}

void CVideoOverlay::ComposeOverlay()
{
    if (!m_pFrame || !m_pRefFrame)
        return;
    Strict(m_pCompositor->DrawOverlay(m_pFrame.Get(), m_nComposeX, m_nComposeY, m_pRefFrame.Get(), 0), IID_IFrameCompositor);
}
