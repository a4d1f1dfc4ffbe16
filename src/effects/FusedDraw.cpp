// The bgra-mode rotation stage in one pass over the overlay's rows, where our own
// components and our own GDI+ layer make it the same computation as the separate stages:
// no overlay bitmap, no mask, no alpha passes; only the turned rectangle's target rows
// and spans are visited (the draw's own plan).
#include "effects/FusedDrawSwitch.h"
#include "overlay/VideoOverlay.h"

#if defined(ORBEL_FUSED_DRAW)
#include "config/Numbers.h"
#include "effects/BgraPlane.h"
#include "effects/KeyedDrawRows.h"

#include "AffineMatrix.h"
#include "DrawScratch.h"
#include "TransformedDraw.h"

#include <orbel/PreparedChromaKey.h>

#include <cmath>
#endif

#if defined(ORBEL_FUSED_DRAW)

void CVideoOverlay::TakePreparedKey()
{
    m_pPreparedAlpha.reset();
    const ComPtr<IPreparedChromaKey> pPrepared = m_pChromaEffect.Query<IPreparedChromaKey>();
    if (!pPrepared)
        return;
    auto pAlpha = std::make_shared<OverlayAlpha>();
    if (pPrepared->GetPreparedKey(&pAlpha->m_oKey, sizeof(ChromaKey), &pAlpha->m_pKeyRow) != S_OK ||
        !pAlpha->m_pKeyRow)
        return;
    m_pPreparedAlpha = std::move(pAlpha);
}

bool CVideoOverlay::FusedDrawApplies() const
{
    if (!m_bBGRA || !VideoOverlay::FusedDrawAllowed() || (m_nChromaKey == 1 && !m_pPreparedAlpha))
        return false;
    // The destination is drawn in its buffer's row order, as the separate stages draw it;
    // the overlay is read where it lies, so its rows must run top first.
    OrbelGdiplus::PixelPlane oPlane{};
    return BgraPlaneOf(m_pFrame.Get(), true, &oPlane) && BgraPlaneOf(m_pRefFrame.Get(), false, &oPlane);
}

int32_t CVideoOverlay::DrawRotatedFused()
{
    OrbelGdiplus::PixelPlane oTarget{};
    OrbelGdiplus::PixelPlane oSource{};
    if (!BgraPlaneOf(m_pFrame.Get(), true, &oTarget) || !BgraPlaneOf(m_pRefFrame.Get(), false, &oSource))
        return 0;
    // The placement of PlaceOverlay, composed as the graphics composes it.
    const float fCenterX = VideoOverlay::SaturateToFloat(m_dDrawCenterX);
    const float fCenterY = VideoOverlay::SaturateToFloat(m_dDrawCenterY);
    const float fAngle = VideoOverlay::SaturateToFloat(m_dAngle);
    if (!std::isfinite(fCenterX) || !std::isfinite(fCenterY) || !std::isfinite(fAngle))
        return 1;
    using OrbelGdiplus::CAffineMatrix;
    CAffineMatrix oWorld;
    oWorld.Compose(CAffineMatrix::Translation(fCenterX, fCenterY), Gdiplus::MatrixOrderPrepend);
    oWorld.Compose(CAffineMatrix::Rotation(fAngle), Gdiplus::MatrixOrderPrepend);
    oWorld.Compose(CAffineMatrix::Translation(static_cast<float>(-oSource.nWidth * 0.5),
                                              static_cast<float>(-oSource.nHeight * 0.5)),
                   Gdiplus::MatrixOrderPrepend);
    const CAffineMatrix oMap = CAffineMatrix::Then(CAffineMatrix::Translation(0.0f, 0.0f), oWorld);

    // Unkeyed, the overlay keeps its own alpha; the level caps it either way.
    OverlayAlpha oUnkeyed;
    OverlayAlpha& oAlpha = m_nChromaKey == 1 ? *m_pPreparedAlpha : oUnkeyed;
    oAlpha.m_nLevel = (m_bAlpha && m_nAlpha != 255) ? static_cast<BYTE>(m_nAlpha & 0xFF) : BYTE{255};
    oAlpha.m_pKernels = &OrbelGdiplus::ChosenDrawKernels();
    const OrbelGdiplus::NearestRowHook oHook{KeyedNearestRowFastest(), KeyedCopyOverRowChunked, &oAlpha};
    OrbelGdiplus::DrawNearestThrough(oSource, oTarget, oMap, oHook, OrbelGdiplus::ThreadDrawScratch());
    return 1;
}

#else

void CVideoOverlay::TakePreparedKey() {}

bool CVideoOverlay::FusedDrawApplies() const { return false; }

int32_t CVideoOverlay::DrawRotatedFused() { return 0; }

#endif
