// The bgra-mode rotation stage on a destination that is not BGRA: only the overlay's box,
// widened to whole chroma samples, is converted to BGRA and drawn on as the in-place draw
// draws; the pixels the draw changed go back through the compositor, opaque, over
// transparent ones. So the destination changes only where the draw changed a pixel (and
// in the chroma samples such a pixel shares), never outside the box, and the cost follows
// the box, not the frame.
#include "effects/OverlayBox.h"
#include "media/Strict.h"
#include "overlay/VideoOverlay.h"
#include "raster/CreateFrameFromPixels.h"
#include "raster/FrameBox.h"
#include "raster/MediaTransform.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The box grown to whole 2 x 2 chroma blocks: left and top even, right and bottom even or
// the frame's edge. Serves every layout: a 4:2:2 or BGR frame only draws a little more.
FrameBox WholeChromaBlocks(const FrameBox& oBox, int32_t nFrameWidth, int32_t nFrameHeight) noexcept
{
    const int32_t nLeft = oBox.m_nLeft & ~1;
    const int32_t nTop = oBox.m_nTop & ~1;
    const int32_t nRight = std::min<int32_t>(nFrameWidth, (oBox.m_nLeft + oBox.m_nWidth + 1) & ~1);
    const int32_t nBottom = std::min<int32_t>(nFrameHeight, (oBox.m_nTop + oBox.m_nHeight + 1) & ~1);
    return {nLeft, nTop, nRight - nLeft, nBottom - nTop};
}

// A frame of the bitmap's box pixels (frames come from the media components' pools, so a
// steady size allocates nothing); null when the bitmap cannot be read.
ComPtr<IVideoFrame> BoxPixelsFrame(const CGpBitmap& oBitmap, const FrameBox& oBox)
{
    const CGpBitmapLock oLock(oBitmap, oBox.m_nWidth, oBox.m_nHeight, Gdiplus::ImageLockModeRead);
    ComPtr<IVideoFrame> pFrame;
    if (oLock.Pixels() && oLock.Stride() == int64_t{oBox.m_nWidth} * 4)
        CreateFrameFromPixels(oLock.Pixels(), oBox.m_nWidth, oBox.m_nHeight, &pFrame, 0);
    return pFrame;
}

BYTE* FrameBuffer(IVideoFrame* pFrame) noexcept
{
    BYTE* pBuffer = nullptr;
    return pFrame && SUCCEEDED(pFrame->GetBuffer(&pBuffer)) ? pBuffer : nullptr;
}

// Into pTarget: each of the nPixels pixels of pAfter that differs from pBefore, opaque;
// the others fully transparent.
void ChangedPixels(const BYTE* pBefore, const BYTE* pAfter, BYTE* pTarget, size_t nPixels) noexcept
{
    // Whole pixels as 32-bit words, alpha the top byte: a loop the compiler vectorises.
    for (size_t i = 0; i < nPixels; ++i) {
        uint32_t nBefore = 0, nAfter = 0;
        std::memcpy(&nBefore, pBefore + 4 * i, 4);
        std::memcpy(&nAfter, pAfter + 4 * i, 4);
        const uint32_t nOut = nBefore != nAfter ? nAfter | 0xFF000000u : 0u;
        std::memcpy(pTarget + 4 * i, &nOut, 4);
    }
}

} // namespace

int32_t CVideoOverlay::DrawRotatedInPlaceOnBox()
{
    if (!m_pRefFrame || !m_pFrame || !m_pCompositor)
        return 0;
    LONG nWidth = 0, nHeight = 0;
    m_pRefFrame->GetWidth(&nWidth);
    m_pRefFrame->GetHeight(&nHeight);
    const FrameBox oFound =
        FindOverlayBox(nWidth, nHeight, m_dDrawCenterX, m_dDrawCenterY, m_dAngle, m_nFrameWidth, m_nFrameHeight);
    if (oFound.IsEmpty())
        return 1;
    const FrameBox oBox = WholeChromaBlocks(oFound, m_nFrameWidth, m_nFrameHeight);
    MediaTransform oTransform;
    // The box's pixels before the draw: the converted frame the bitmap was made from, or
    // a copy of the bitmap where that frame cannot serve.
    ComPtr<IVideoFrame> pBefore;
    CGpBitmap oDestination = oTransform.FrameWindowToBitmap(m_pFrame.Get(), oBox.m_nLeft, oBox.m_nTop, oBox.m_nWidth,
                                                            oBox.m_nHeight, &pBefore);
    if (!oDestination)
        return 0;
    if (!pBefore)
        pBefore = BoxPixelsFrame(oDestination, oBox);
    CGpBitmap oOverlay = oTransform.FrameToBitmap(m_pRefFrame.Get(), 0);
    if (!oOverlay)
        return 0;
    ApplyAlphaMaskAndLevel(oOverlay);
    // The compositor is handed what the draw changed.
    ComPtr<IVideoFrame> pChanged;
    if (!FrameBuffer(pBefore.Get()) || CreateFrameFromPixels(nullptr, oBox.m_nWidth, oBox.m_nHeight, &pChanged, 0) == 0 ||
        !FrameBuffer(pChanged.Get()))
        return 0;
    {
        const CGpGraphics oGraphics(oDestination);
        if (!oGraphics)
            return 0;
        using namespace Gdiplus::DllExports;
        GdipSetSmoothingMode(oGraphics.Get(), Gdiplus::SmoothingModeHighSpeed);
        GdipSetInterpolationMode(oGraphics.Get(), Gdiplus::InterpolationModeNearestNeighbor);
        // Destination pixels to box pixels; the placement is prepended to it.
        GdipTranslateWorldTransform(oGraphics.Get(), static_cast<float>(-oBox.m_nLeft),
                                    static_cast<float>(-oBox.m_nTop), Gdiplus::MatrixOrderPrepend);
        PlaceOverlay(oGraphics, oOverlay);
    }
    {
        const CGpBitmapLock oLock(oDestination, oBox.m_nWidth, oBox.m_nHeight, Gdiplus::ImageLockModeRead);
        if (!oLock.Pixels() || oLock.Stride() != int64_t{oBox.m_nWidth} * 4)
            return 0;
        ChangedPixels(FrameBuffer(pBefore.Get()), oLock.Pixels(), FrameBuffer(pChanged.Get()),
                      size_t(oBox.m_nWidth) * size_t(oBox.m_nHeight));
    }
    Strict(m_pCompositor->DrawOverlay(m_pFrame.Get(), oBox.m_nLeft, oBox.m_nTop, pChanged.Get(), 0),
           IID_IFrameCompositor);
    return 1;
}
