// Ordinary mode's overlay drawn onto the box's canvas in one pass over the overlay's rows,
// where our own components and our own GDI+ layer make it the same computation as the
// separate stages (a copy of the overlay, the key's mask from the processor, mask and
// level onto the copy, the draw premultiplying its window): the draw's window is filled
// straight from the overlay frame's pixels, keyed, capped and premultiplied at once, in
// the draw's kept working memory. Only the rows and columns the draw samples are read.
#include "effects/FusedDrawSwitch.h"
#include "overlay/VideoOverlay.h"
#include "raster/FrameBox.h"

#if defined(ORBEL_FUSED_DRAW)
#include "config/Numbers.h"
#include "effects/BgraPlane.h"
#include "effects/KeyedDrawRows.h"
#include "effects/KeyedPremultiplyRow.h"

#include "AffineMatrix.h"
#include "DrawScratch.h"
#include "TransformedDraw.h"

#include <cmath>
#endif

#if defined(ORBEL_FUSED_DRAW)

bool CVideoOverlay::PreparedDrawApplies() const
{
    if (m_bBGRA || m_bWholeFrame || !VideoOverlay::FusedDrawAllowed() || (m_nChromaKey == 1 && !m_pPreparedAlpha))
        return false;
    // The overlay is read where it lies, so its rows must run top first.
    OrbelGdiplus::PixelPlane oPlane{};
    return BgraPlaneOf(m_pRefFrame.Get(), false, &oPlane);
}

bool CVideoOverlay::DrawPreparedOnCanvas(BYTE* pCanvas, const FrameBox& oBox)
{
    OrbelGdiplus::PixelPlane oSource{};
    if (!pCanvas || oBox.IsEmpty() || !BgraPlaneOf(m_pRefFrame.Get(), false, &oSource))
        return false;
    const OrbelGdiplus::PixelPlane oCanvas{pCanvas, oBox.m_nWidth, oBox.m_nHeight,
                                           static_cast<std::ptrdiff_t>(oBox.m_nWidth) * 4};
    // The placement of PlaceOverlay after the canvas's own offset, composed as the
    // graphics composes them.
    const float fCenterX = VideoOverlay::SaturateToFloat(m_dDrawCenterX);
    const float fCenterY = VideoOverlay::SaturateToFloat(m_dDrawCenterY);
    const float fAngle = VideoOverlay::SaturateToFloat(m_dAngle);
    if (!std::isfinite(fCenterX) || !std::isfinite(fCenterY) || !std::isfinite(fAngle))
        return true;
    using OrbelGdiplus::CAffineMatrix;
    CAffineMatrix oWorld;
    oWorld.Compose(CAffineMatrix::Translation(static_cast<float>(-oBox.m_nLeft), static_cast<float>(-oBox.m_nTop)),
                   Gdiplus::MatrixOrderPrepend);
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
    const OrbelGdiplus::DrawKernels& oKernels = OrbelGdiplus::ChosenDrawKernels();
    oAlpha.m_pKernels = &oKernels;
    const OrbelGdiplus::BilinearSourceHook oHook{KeyedPremultiplyRowFastest(), KeyedCopyOverRowChunked, &oAlpha};
    // Out of working memory the draw leaves the canvas as it is, as the graphics would.
    OrbelGdiplus::DrawBilinearThrough(oSource, oCanvas, oMap, oHook, OrbelGdiplus::ThreadDrawScratch(), oKernels);
    return true;
}

#else

bool CVideoOverlay::PreparedDrawApplies() const { return false; }

bool CVideoOverlay::DrawPreparedOnCanvas(BYTE*, const FrameBox&) { return false; }

#endif
