/*
 * Checks a frame's colour code, size and buffer length, and fills the caller's plane, which points
 * into the frame's own buffer, only when all pass.
 */
#include "effects/BgraPlane.h"

#include <cstdint>

bool BgraPlaneOf(IVideoFrame* pFrame, bool bAnyRowOrder, OrbelGdiplus::PixelPlane* pPlane)
{
    LONG nCode = 0, w = 0, h = 0, nSize = 0;
    BYTE* pBuffer = nullptr;
    if (!pFrame || FAILED(pFrame->GetColorSpace(&nCode)) || FAILED(pFrame->GetWidth(&w)) ||
        FAILED(pFrame->GetHeight(&h)) || FAILED(pFrame->GetBuffer(&pBuffer)) || FAILED(pFrame->GetBufferSize(&nSize)))
        return false;
    if (!(nCode == CSP_BGRA || (bAnyRowOrder && nCode == (CSP_BGRA | CSP_VFLIP))))
        return false;
    // Counted in 64 bits: 32768 x 16384 x 4 is 2147483648, one past LONG's maximum.
    if (w < 1 || h < 1 || !pBuffer || int64_t{w} * h * 4 > nSize)
        return false;
    *pPlane = {pBuffer, static_cast<int32_t>(w), static_cast<int32_t>(h), static_cast<std::ptrdiff_t>(w) * 4};
    return true;
}
