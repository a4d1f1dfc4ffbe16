// MediaTransform: turns frames into GDI+ bitmaps in PixelFormat32bppARGB, converting a
// frame that is not BGRA (code 64 or 0x80000040) to code 64 first. The converter and
// its format description are created on first need and live as long as the object,
// which lives for one drawing operation.
#pragma once

#include "media/ComPtr.h"
#include "raster/GdiplusObjects.h"

#include <orbel/Media.h>

#include <cstdint>

class MediaTransform {
public:
    MediaTransform() = default;
    MediaTransform(const MediaTransform&) = delete;
    MediaTransform& operator=(const MediaTransform&) = delete;
    // Releases the format description, then the converter.
    virtual ~MediaTransform();

    // True when both components are present; creates the missing ones unless a creation
    // failed before, which this object never retries.
    bool EnsureComponents();
    // A frame of code 64 showing the source at its own size and aspect pair into
    // *pResult (null when nothing was made); never the source object itself. A picture
    // that was not BGRA comes out fully opaque. The source stays the caller's.
    bool ConvertFrame(IUnknown* pSource, ComPtr<IUnknown>* pResult);
    // A bitmap of the frame, owned by the caller. nInPlace 1 on a BGRA frame gives a
    // bitmap over the frame's own buffer (rows in buffer order; the frame must outlive
    // it); otherwise a copy whose top row is the picture's top row. Empty on failure.
    CGpBitmap FrameToBitmap(IUnknown* pFrame, int32_t nInPlace);
    // A bitmap of the window nLeft, nTop, nWidth x nHeight (left and top even, inside the
    // picture, top counted from the picture's top) of a frame of any code, converted alone
    // (its pixels those of the whole frame's conversion there), its top row the window's
    // top row. Empty on failure. With ppPixels, *ppPixels becomes the converted frame the
    // bitmap was copied from when its buffer holds the bitmap's pixels, top row first and
    // rows of 4 x nWidth bytes (the caller may read it instead of the bitmap as it was),
    // else null.
    CGpBitmap FrameWindowToBitmap(IUnknown* pFrame, LONG nLeft, LONG nTop, LONG nWidth, LONG nHeight,
                                  ComPtr<IVideoFrame>* ppPixels = nullptr);

private:
    CGpBitmap BgraFrameToBitmap(IVideoFrame* pFrame, LONG nCode, int32_t nInPlace);
    CGpBitmap ConvertedFrameToBitmap(IVideoFrame* pFrame, LONG nCode);
    // The converted frame's picture as a bitmap, upright. With pbSamePixels, true when the
    // bitmap holds the frame's whole buffer unchanged (one copy, no flip).
    static CGpBitmap ConvertedToBitmap(IVideoFrame* pConverted, LONG nCode, bool* pbSamePixels = nullptr);

    ComPtr<IVideoFormat> m_pFormat;
    ComPtr<IFrameConverter> m_pConverter;
    int32_t m_nMayCreate = 1;
};

inline bool IsBgraCode(LONG nCode) noexcept
{
    return nCode == CSP_BGRA || nCode == (CSP_BGRA | CSP_VFLIP);
}
