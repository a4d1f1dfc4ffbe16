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
#include <cstring>
#include <vector>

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

// The box's pixels as unpadded rows; empty when the bitmap cannot be read.
std::vector<BYTE> BoxPixels(const CGpBitmap& oBitmap, const FrameBox& oBox)
{
    const CGpBitmapLock oLock(oBitmap, oBox.m_nWidth, oBox.m_nHeight, Gdiplus::ImageLockModeRead);
    const size_t nRowBytes = size_t(oBox.m_nWidth) * 4;
    if (!oLock.Pixels() || oLock.Stride() < int64_t{oBox.m_nWidth} * 4)
        return {};
    std::vector<BYTE> oPixels(nRowBytes * size_t(oBox.m_nHeight));
    for (int32_t y = 0; y < oBox.m_nHeight; ++y)
        std::memcpy(oPixels.data() + nRowBytes * size_t(y), oLock.Pixels() + int64_t{y} * oLock.Stride(), nRowBytes);
    return oPixels;
}

// Into pTarget: each pixel of oAfter that differs from oBefore, opaque; the others fully
// transparent. All three hold the same number of four-byte pixels.
void ChangedPixels(const std::vector<BYTE>& oBefore, const std::vector<BYTE>& oAfter, BYTE* pTarget) noexcept
{
    for (size_t i = 0; i + 4 <= oAfter.size(); i += 4) {
        if (std::memcmp(&oBefore[i], &oAfter[i], 4) != 0) {
            std::memcpy(pTarget + i, &oAfter[i], 3);
            pTarget[i + 3] = 255;
        } else {
            std::memset(pTarget + i, 0, 4);
        }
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
    CGpBitmap oDestination =
        oTransform.FrameWindowToBitmap(m_pFrame.Get(), oBox.m_nLeft, oBox.m_nTop, oBox.m_nWidth, oBox.m_nHeight);
    if (!oDestination)
        return 0;
    CGpBitmap oOverlay = oTransform.FrameToBitmap(m_pRefFrame.Get(), 0);
    if (!oOverlay)
        return 0;
    ApplyAlphaMaskAndLevel(oOverlay);
    const std::vector<BYTE> oBefore = BoxPixels(oDestination, oBox);
    if (oBefore.empty())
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
    const std::vector<BYTE> oAfter = BoxPixels(oDestination, oBox);
    ComPtr<IVideoFrame> pChanged;
    BYTE* pPixels = nullptr;
    if (oAfter.size() != oBefore.size() ||
        CreateFrameFromPixels(nullptr, oBox.m_nWidth, oBox.m_nHeight, &pChanged, 0) == 0 ||
        FAILED(pChanged->GetBuffer(&pPixels)) || !pPixels)
        return 0;
    ChangedPixels(oBefore, oAfter, pPixels);
    Strict(m_pCompositor->DrawOverlay(m_pFrame.Get(), oBox.m_nLeft, oBox.m_nTop, pChanged.Get(), 0),
           IID_IFrameCompositor);
    return 1;
}
