// Rotation and placement: the "Rotate" reader and the stage that draws the overlay,
// turned about its centre, over the destination's picture.
#include "config/Numbers.h"
#include "overlay/VideoOverlay.h"
#include "raster/CreateFrameFromPixels.h"
#include "raster/MediaTransform.h"
#include "xml/XmlNode.h"

#include <cmath>

int32_t CVideoOverlay::LoadRotate(XmlUtils::CXmlNode& oRoot)
{
    m_dAngle = 0.0;
    m_bRotatePath = false;
    XmlUtils::CXmlNode oSection;
    if (!oRoot.FindChild("Rotate", oSection))
        return 0;
    if (m_oRotatePath.Parse(oSection.ReadAttribute("Units", "")))
        m_bRotatePath = true;
    m_dAngle = VideoOverlay::Atof(oSection.ReadAttribute("Angle", ""));
    return 0;
}

bool CVideoOverlay::PlaceOverlay(const CGpGraphics& oGraphics, const CGpBitmap& oOverlay) const
{
    const auto [w, h] = ImageSize(oOverlay);
    // GDI+ takes single precision; a placement that is not finite there draws nothing.
    const float fCenterX = VideoOverlay::SaturateToFloat(m_dDrawCenterX);
    const float fCenterY = VideoOverlay::SaturateToFloat(m_dDrawCenterY);
    const float fAngle = VideoOverlay::SaturateToFloat(m_dAngle);
    if (!oGraphics || !std::isfinite(fCenterX) || !std::isfinite(fCenterY) || !std::isfinite(fAngle))
        return false;
    using namespace Gdiplus::DllExports;
    GdipTranslateWorldTransform(oGraphics.Get(), fCenterX, fCenterY, Gdiplus::MatrixOrderPrepend);
    GdipRotateWorldTransform(oGraphics.Get(), fAngle, Gdiplus::MatrixOrderPrepend);
    GdipTranslateWorldTransform(oGraphics.Get(), static_cast<float>(-w * 0.5), static_cast<float>(-h * 0.5),
                                Gdiplus::MatrixOrderPrepend);
    return GdipDrawImage(oGraphics.Get(), oOverlay.Get(), 0.0f, 0.0f) == Gdiplus::Ok;
}

int32_t CVideoOverlay::DrawRotated()
{
    // An overlay picture the draw cannot afford gives no bitmap; the canvas, at most of
    // the destination's size, is always within the budget.
    LONG nWidth = 0, nHeight = 0;
    if (m_pRefFrame) {
        m_pRefFrame->GetWidth(&nWidth);
        m_pRefFrame->GetHeight(&nHeight);
    }
    if (!m_oDrawBudget.AllowsPicture(nWidth, nHeight))
        return 0;
    if (m_bBGRA)
        return FusedDrawApplies() ? DrawRotatedFused() : DrawRotatedInPlace();
    return m_bWholeFrame ? DrawRotatedOnCanvas() : DrawRotatedOnBox();
}

namespace {

// The canvas only reads the destination's picture, and the frame outlives the bitmap, so
// a top-down BGRA frame is read where it lies instead of through a copy: the same
// picture, one whole-frame copy fewer. A bottom-up one is copied, which turns it upright.
int32_t DestinationReadInPlace(IVideoFrame* pFrame)
{
    LONG nCode = 0;
    return pFrame && SUCCEEDED(pFrame->GetColorSpace(&nCode)) && nCode == CSP_BGRA ? 1 : 0;
}

} // namespace

int32_t CVideoOverlay::DrawRotatedOnCanvas()
{
    MediaTransform oDestinationTransform;
    CGpBitmap oDestination =
        oDestinationTransform.FrameToBitmap(m_pFrame.Get(), DestinationReadInPlace(m_pFrame.Get()));
    if (!oDestination)
        return 0;
    MediaTransform oOverlayTransform;
    CGpBitmap oOverlay = oOverlayTransform.FrameToBitmap(m_pRefFrame.Get(), 0);
    if (!oOverlay)
        return 0;
    ApplyAlphaMaskAndLevel(oOverlay);
    CGpBitmap oCanvas = CGpBitmap::Create(m_nFrameWidth, m_nFrameHeight, 0, nullptr);
    if (!oCanvas)
        return 0;
    // From here the overlay frame is given up; it is rewritten from the canvas below.
    m_pRefFrame.Reset();
    {
        const CGpGraphics oGraphics(oCanvas);
        if (oGraphics) {
            Gdiplus::DllExports::GdipGraphicsClear(oGraphics.Get(), 0x00000000);
            Gdiplus::DllExports::GdipDrawImage(oGraphics.Get(), oDestination.Get(), 0.0f, 0.0f);
            PlaceOverlay(oGraphics, oOverlay);
        }
        {
            const CGpBitmapLock oLock(oCanvas, m_nFrameWidth, m_nFrameHeight, Gdiplus::ImageLockModeRead);
            if (oLock.Pixels() && oLock.Stride() == int64_t{m_nFrameWidth} * 4)
                CreateFrameFromPixels(oLock.Pixels(), m_nFrameWidth, m_nFrameHeight, &m_pRefFrame, 0);
        }
        if (oGraphics)
            Gdiplus::DllExports::GdipFlush(oGraphics.Get(), Gdiplus::FlushIntentionFlush);
    }
    return 1;
}

int32_t CVideoOverlay::DrawRotatedInPlace()
{
    LONG nCode = 0;
    if (!m_bWholeFrame && m_pFrame && SUCCEEDED(m_pFrame->GetColorSpace(&nCode)) && !IsBgraCode(nCode))
        return DrawRotatedInPlaceOnBox();
    MediaTransform oTransform;
    CGpBitmap oDestination = oTransform.FrameToBitmap(m_pFrame.Get(), 1);
    if (!oDestination)
        return 0;
    CGpBitmap oOverlay = oTransform.FrameToBitmap(m_pRefFrame.Get(), 0);
    if (!oOverlay)
        return 0;
    ApplyAlphaMaskAndLevel(oOverlay);
    const CGpGraphics oGraphics(oDestination);
    if (oGraphics) {
        Gdiplus::DllExports::GdipSetSmoothingMode(oGraphics.Get(), Gdiplus::SmoothingModeHighSpeed);
        Gdiplus::DllExports::GdipSetInterpolationMode(oGraphics.Get(), Gdiplus::InterpolationModeNearestNeighbor);
        PlaceOverlay(oGraphics, oOverlay);
    }
    return 1;
}
