// The animation driver: stores the time and runs the evaluations in their fixed order.
// An evaluation without a value for the time leaves its output as it was.
#include "media/Strict.h"
#include "overlay/VideoOverlay.h"

HRESULT STDMETHODCALLTYPE CVideoOverlay::SetTime(double Time)
{
    m_dTime = Time;
    // A failing strict call of the transitions ends the call with its code.
    const HRESULT hr = ComBoundary([&] {
        m_oComposeEffect.UpdateTime(Time);
        return S_OK;
    });
    if (FAILED(hr))
        return hr;
    if (m_bBezier)
        m_oBezierPath.Evaluate(Time, m_dCenterX, m_dCenterY);
    // Written after the curve: where both give a position, the path's stands.
    if (m_bMove)
        m_oMovePath.Evaluate(Time, m_dCenterX, m_dCenterY);
    if (m_bScale)
        m_oScalePath.Evaluate(m_dTime, m_dScale);
    if (m_bRotatePath)
        m_dAngle = m_oRotatePath.Evaluate(Time);
    // No flag of ours gates the preset; its offsets add to whatever the centre holds.
    int32_t nDx = 0;
    int32_t nDy = 0;
    if (m_oPreset.Evaluate(Time, nDx, nDy) == 1) {
        m_dCenterX += nDx;
        m_dCenterY += nDy;
    }
    return S_OK;
}
