// The rotation stage of ordinary mode on the overlay's box: everything it reads of the
// destination, makes and hands to the compositor covers the box alone.
#include "effects/OverlayBox.h"
#include "overlay/VideoOverlay.h"
#include "raster/CreateFrameFromPixels.h"
#include "raster/FrameBox.h"
#include "raster/MediaTransform.h"

#include <cstring>

int32_t CVideoOverlay::DrawRotatedOnBox()
{
    if (!m_pRefFrame || !m_pFrame)
        return 0;
    LONG nWidth = 0, nHeight = 0;
    m_pRefFrame->GetWidth(&nWidth);
    m_pRefFrame->GetHeight(&nHeight);
    const FrameBox oBox =
        FindOverlayBox(nWidth, nHeight, m_dDrawCenterX, m_dDrawCenterY, m_dAngle, m_nFrameWidth, m_nFrameHeight);
    if (oBox.IsEmpty()) {
        // Nothing lands: nothing is composed.
        m_pRefFrame.Reset();
        return 1;
    }
    // The canvas is drawn straight into the buffer of the frame that the compositor takes.
    const bool bPrepared = PreparedDrawApplies();
    MediaTransform oOverlayTransform;
    CGpBitmap oOverlay;
    if (!bPrepared) {
        oOverlay = oOverlayTransform.FrameToBitmap(m_pRefFrame.Get(), 0);
        if (!oOverlay)
            return 0;
        ApplyAlphaMaskAndLevel(oOverlay);
    }
    ComPtr<IVideoFrame> pCanvasFrame;
    BYTE* pCanvas = nullptr;
    if (CreateFrameFromPixels(nullptr, oBox.m_nWidth, oBox.m_nHeight, &pCanvasFrame, 0) == 0 ||
        FAILED(pCanvasFrame->GetBuffer(&pCanvas)) || !pCanvas)
        return 0;
    // An opaque destination box starts the canvas (the bytes a clear and a draw of the box
    // onto it gave), copied in the one pass that finds it opaque; the canvas over any
    // other destination starts transparent.
    BgraBoxRows oRows;
    if (!(ReadBgraBoxRows(m_pFrame.Get(), oBox, oRows) && CopyOpaqueBox(oRows, pCanvas)))
        std::memset(pCanvas, 0, static_cast<size_t>(oBox.m_nWidth) * static_cast<size_t>(oBox.m_nHeight) * 4);
    if (bPrepared) {
        DrawPreparedOnCanvas(pCanvas, oBox);
    } else {
        const CGpBitmap oCanvas = CGpBitmap::Create(oBox.m_nWidth, oBox.m_nHeight, oBox.m_nWidth * 4, pCanvas);
        const CGpGraphics oGraphics(oCanvas);
        if (oGraphics) {
            // Destination pixels to canvas pixels; the placement is prepended to it.
            Gdiplus::DllExports::GdipTranslateWorldTransform(oGraphics.Get(), static_cast<float>(-oBox.m_nLeft),
                                                             static_cast<float>(-oBox.m_nTop),
                                                             Gdiplus::MatrixOrderPrepend);
            PlaceOverlay(oGraphics, oOverlay);
            Gdiplus::DllExports::GdipFlush(oGraphics.Get(), Gdiplus::FlushIntentionFlush);
        }
    }
    // From here the overlay frame is given up; the canvas frame takes its place.
    m_pRefFrame = std::move(pCanvasFrame);
    m_nComposeX = oBox.m_nLeft;
    m_nComposeY = oBox.m_nTop;
    return 1;
}
