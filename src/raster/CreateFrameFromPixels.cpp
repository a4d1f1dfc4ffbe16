/*
 * Builds a video frame around a copy of four-byte pixels: the size is checked first, then the
 * frame is described, its buffer allocated and filled, and only a finished frame reaches the
 * caller.
 */
#include "raster/CreateFrameFromPixels.h"

#include "media/Strict.h"

#include <cstring>
#include <limits>

int64_t PictureBytes(int64_t w, int64_t h) noexcept
{
    // Dividing the limit keeps the check itself from overflowing: for h = 1080 the widest picture
    // accepted is 536870911 / 1080 = 497102 pixels.
    if (w < 1 || h < 1 || w > std::numeric_limits<int32_t>::max() / 4 / h)
        return 0;
    return w * h * 4;
}

int32_t CreateFrameFromPixels(const BYTE* pPixels, int32_t nWidth, int32_t nHeight, ComPtr<IVideoFrame>* ppResult,
                              int32_t nBottomUp)
{
    if (!ppResult || nWidth < 1 || nHeight < 1)
        return 0;
    ppResult->Reset();
    const int64_t nBytes = PictureBytes(nWidth, nHeight);
    if (nBytes == 0)
        return 0;
    ComPtr<IVideoFrame> pFrame;
    if (FAILED(CoCreateInstance(CLSID_CVideoFrame, nullptr, CLSCTX_ALL, IID_IVideoFrame, pFrame.PutVoid())) ||
        !pFrame)
        return 0;
    pFrame->SetColorSpace(nBottomUp != 0 ? (CSP_BGRA | CSP_VFLIP) : CSP_BGRA);
    pFrame->SetWidth(nWidth);
    pFrame->SetHeight(nHeight);
    pFrame->SetAspectRatioX(nWidth);
    pFrame->SetAspectRatioY(nHeight);
    pFrame->SetFrameFlags(0);
    pFrame->SetStride(0, nWidth * 4);
    Strict(pFrame->AllocateBuffer(static_cast<LONG>(nBytes)), IID_IMediaData);
    BYTE* pBuffer = nullptr;
    LONG nSize = 0;
    pFrame->GetBuffer(&pBuffer);
    pFrame->GetBufferSize(&nSize);
    pFrame->SetPlane(0, pBuffer);
    // The buffer has to be exactly the picture's size; a larger one is refused as well. The local
    // pointer then releases the frame.
    if (!pBuffer || nSize != nBytes)
        return 0;
    if (pPixels)
        std::memcpy(pBuffer, pPixels, static_cast<size_t>(nBytes));
    *ppResult = std::move(pFrame);
    return 1;
}
