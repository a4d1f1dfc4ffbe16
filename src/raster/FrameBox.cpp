/*
 * Finds a rectangle's rows inside a BGRA frame without copying, then lets them be copied out or
 * shown as a bitmap. ReadBgraBoxRows does the checking and hides the frame's row order behind a
 * signed stride, so the other two functions walk from the top row down and rely on the pointer,
 * stride and size it filled in.
 */
#include "raster/FrameBox.h"

#include "raster/CreateFrameFromPixels.h"
#include "raster/MediaTransform.h"
#include "raster/PixelRows.h"

#include <cstring>

bool ReadBgraBoxRows(IVideoFrame* pFrame, const FrameBox& oBox, BgraBoxRows& oRows) noexcept
{
    LONG nCode = 0, w = 0, h = 0, nSize = 0;
    BYTE* pBuffer = nullptr;
    if (!pFrame || FAILED(pFrame->GetColorSpace(&nCode)) || !IsBgraCode(nCode) || FAILED(pFrame->GetWidth(&w)) ||
        FAILED(pFrame->GetHeight(&h)) || FAILED(pFrame->GetBuffer(&pBuffer)) || FAILED(pFrame->GetBufferSize(&nSize)))
        return false;
    const int64_t nBytes = PictureBytes(w, h);
    // The box's edges are added in 64 bits, so a large left or top cannot wrap round and pass.
    // oRows is written only after all these checks.
    if (nBytes == 0 || !pBuffer || nSize < nBytes || oBox.IsEmpty() || oBox.m_nLeft < 0 || oBox.m_nTop < 0 ||
        int64_t{oBox.m_nLeft} + oBox.m_nWidth > w || int64_t{oBox.m_nTop} + oBox.m_nHeight > h)
        return false;
    const bool bBottomUp = (nCode & CSP_VFLIP) != 0;
    const int64_t nRowBytes = int64_t{w} * 4;
    // In a bottom-up frame of 100 rows, box row 10 from the top lies at memory row 89, and the
    // negative stride then leads to row 88 and on towards the buffer's start.
    const int64_t nFirstRow = bBottomUp ? int64_t{h} - 1 - oBox.m_nTop : oBox.m_nTop;
    oRows.m_pFirst = pBuffer + nFirstRow * nRowBytes + int64_t{oBox.m_nLeft} * 4;
    oRows.m_nStride = static_cast<std::ptrdiff_t>(bBottomUp ? -nRowBytes : nRowBytes);
    oRows.m_nWidth = oBox.m_nWidth;
    oRows.m_nHeight = oBox.m_nHeight;
    return true;
}

bool CopyOpaqueBox(const BgraBoxRows& oRows, BYTE* pTarget) noexcept
{
    const auto nWidth = static_cast<size_t>(oRows.m_nWidth);
    for (int32_t y = 0; y < oRows.m_nHeight; ++y)
        if (!CopyRowTellingOpaque(oRows.m_pFirst + y * oRows.m_nStride, pTarget + static_cast<size_t>(y) * nWidth * 4,
                                  nWidth))
            return false;
    return true;
}

CGpBitmap BoxRowsToBitmap(const BgraBoxRows& oRows) noexcept
{
    if (!oRows.m_pFirst || oRows.m_nWidth < 1 || oRows.m_nHeight < 1)
        return CGpBitmap();
    // GDI+ takes the rows for reading only here; the stride came from a frame of INT rows.
    if (oRows.m_nStride > 0)
        return CGpBitmap::Create(oRows.m_nWidth, oRows.m_nHeight, static_cast<INT>(oRows.m_nStride),
                                 const_cast<BYTE*>(oRows.m_pFirst));
    CGpBitmap oBitmap = CGpBitmap::Create(oRows.m_nWidth, oRows.m_nHeight, 0, nullptr);
    if (!oBitmap)
        return oBitmap;
    {
        // The inner block ends the lock, and so hands the written rows to the bitmap, before the
        // bitmap is returned.
        const CGpBitmapLock oLock(oBitmap, oRows.m_nWidth, oRows.m_nHeight, Gdiplus::ImageLockModeWrite);
        const size_t nRowBytes = static_cast<size_t>(oRows.m_nWidth) * 4;
        if (!oLock.Pixels() || oLock.Stride() < static_cast<INT>(nRowBytes))
            return CGpBitmap();
        for (int32_t y = 0; y < oRows.m_nHeight; ++y)
            std::memcpy(oLock.Pixels() + static_cast<std::ptrdiff_t>(y) * oLock.Stride(),
                        oRows.m_pFirst + y * oRows.m_nStride, nRowBytes);
    }
    return oBitmap;
}
