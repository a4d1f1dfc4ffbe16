// The picture under the overlay: the destination drawn through the inverse of the
// rotation stage's placement onto an overlay-sized canvas, so that canvas pixel (u, v)
// shows the destination where the rotation stage puts overlay pixel (u, v). Only the
// overlay's box of the destination is read.
#include "effects/ComposeEffect.h"

#include "config/Numbers.h"
#include "effects/OverlayBox.h"
#include "raster/FrameBox.h"
#include "raster/CreateFrameFromPixels.h"
#include "raster/GdiplusObjects.h"
#include "raster/MediaTransform.h"

#include <cmath>

namespace {

// Prepends the inverse placement for an overlay of w x h centred on (x, y) and turned by
// dAngle degrees. False, with nothing composed, when GDI+'s single precision cannot
// hold it: the canvas then shows nothing.
bool PrependInversePlacement(const CGpGraphics& oGraphics, INT w, INT h, double x, double y, double dAngle)
{
    const float fX = VideoOverlay::SaturateToFloat(x);
    const float fY = VideoOverlay::SaturateToFloat(y);
    const float fAngle = VideoOverlay::SaturateToFloat(dAngle);
    if (!std::isfinite(fX) || !std::isfinite(fY) || !std::isfinite(fAngle))
        return false;
    using namespace Gdiplus::DllExports;
    GdipTranslateWorldTransform(oGraphics.Get(), static_cast<float>(w * 0.5), static_cast<float>(h * 0.5),
                                Gdiplus::MatrixOrderPrepend);
    GdipRotateWorldTransform(oGraphics.Get(), -fAngle, Gdiplus::MatrixOrderPrepend);
    GdipTranslateWorldTransform(oGraphics.Get(), -fX, -fY, Gdiplus::MatrixOrderPrepend);
    return true;
}

// The part of the destination the capture samples, as a bitmap, and where its top-left
// pixel lies in the destination: the overlay's box of a BGRA destination, read where it
// lies, or of another code, converted alone (widened to an even left and top); the whole
// destination, converted, when that conversion cannot be had. An empty box gives an empty bitmap and *pEmpty:
// nothing of the destination is under the overlay.
CGpBitmap DestinationUnder(IVideoFrame* pDestination, const FrameBox& oBox, bool bWholeFrame, MediaTransform& oTransform,
                           FrameBox& oPlace, bool* pEmpty)
{
    *pEmpty = false;
    BgraBoxRows oRows;
    if (!bWholeFrame) {
        if (oBox.IsEmpty()) {
            *pEmpty = true;
            return CGpBitmap();
        }
        if (ReadBgraBoxRows(pDestination, oBox, oRows)) {
            oPlace = oBox;
            return BoxRowsToBitmap(oRows);
        }
        // Another code is converted through a window, whose left and top are even.
        const FrameBox oEven{oBox.m_nLeft & ~1, oBox.m_nTop & ~1, oBox.m_nWidth + (oBox.m_nLeft & 1),
                             oBox.m_nHeight + (oBox.m_nTop & 1)};
        CGpBitmap oWindow = oTransform.FrameWindowToBitmap(pDestination, oEven.m_nLeft, oEven.m_nTop, oEven.m_nWidth,
                                                           oEven.m_nHeight);
        if (oWindow) {
            oPlace = oEven;
            return oWindow;
        }
    }
    LONG w = 0, h = 0;
    pDestination->GetWidth(&w);
    pDestination->GetHeight(&h);
    oPlace = FrameBox{0, 0, w, h};
    return oTransform.FrameToBitmap(pDestination, 0);
}

} // namespace

bool CComposeEffect::CaptureBackground()
{
    if (!m_oDrawBudget.AllowsPicture(m_nOverlayWidth, m_nOverlayHeight))
        return false;
    MediaTransform oTransform;
    const FrameBox oBox =
        FindOverlayBox(m_nOverlayWidth, m_nOverlayHeight, m_dPosX, m_dPosY, m_dDrawAngle, m_nDestWidth, m_nDestHeight);
    FrameBox oPlace;
    bool bEmpty = false;
    const CGpBitmap oDestination =
        DestinationUnder(m_pDestination.Get(), oBox, m_bWholeFrame, oTransform, oPlace, &bEmpty);
    if (!oDestination && !bEmpty)
        return false;
    const CGpBitmap oCanvas = CGpBitmap::Create(m_nOverlayWidth, m_nOverlayHeight, 0, nullptr);
    if (!oCanvas)
        return false;
    const CGpGraphics oGraphics(oCanvas);
    if (oGraphics) {
        Gdiplus::DllExports::GdipGraphicsClear(oGraphics.Get(), 0x00000000);
        if (oDestination &&
            PrependInversePlacement(oGraphics, m_nOverlayWidth, m_nOverlayHeight, m_dPosX, m_dPosY, m_dDrawAngle))
            Gdiplus::DllExports::GdipDrawImageRectI(oGraphics.Get(), oDestination.Get(), oPlace.m_nLeft,
                                                    oPlace.m_nTop, oPlace.m_nWidth, oPlace.m_nHeight);
    }
    {
        const CGpBitmapLock oLock(oCanvas, m_nOverlayWidth, m_nOverlayHeight, Gdiplus::ImageLockModeRead);
        m_pBackground.Reset();
        // The frame is made from one run of w x 4-byte rows.
        if (oLock.Pixels() && oLock.Stride() == int64_t{m_nOverlayWidth} * 4)
            CreateFrameFromPixels(oLock.Pixels(), m_nOverlayWidth, m_nOverlayHeight, &m_pBackground, 0);
    }
    if (oGraphics)
        Gdiplus::DllExports::GdipFlush(oGraphics.Get(), Gdiplus::FlushIntentionFlush);
    return true;
}
