// The flat calls that make, measure and dispose of bitmaps.
#include <orbel/platform/gdiplus/Gdiplus.h>

#include "Bitmap.h"
#include "GdiplusStarted.h"

using OrbelGdiplus::CBitmap;

namespace Gdiplus::DllExports {

extern "C" GpStatus WINGDIPAPI GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format,
                                                         BYTE* scan0, GpBitmap** bitmap)
{
    if (!bitmap)
        return InvalidParameter;
    *bitmap = nullptr;
    // The handle is already null by now, so a failure from here on never leaves the caller with a
    // stale pointer.
    if (!OrbelGdiplus::IsGdiplusStarted())
        return GdiplusNotInitialized;
    if (format != PixelFormat32bppARGB)
        return InvalidParameter;
    CBitmap* made = nullptr;
    const Status status = CBitmap::Create(width, height, stride, scan0, &made);
    if (status == Ok)
        *bitmap = made;
    return status;
}

extern "C" GpStatus WINGDIPAPI GdipDisposeImage(GpImage* image)
{
    if (!image)
        return InvalidParameter;
    // Gives up the hold of the handle alone. Each graphics made on the bitmap has its own, so the
    // pixels outlive this call until the last of those is deleted.
    CBitmap::From(image)->Release();
    return Ok;
}

// Reads Plane and not Pixels, so asking for a size does not carry out a pending clear. Create
// admits only positive sizes, so the cast to UINT keeps the value.
extern "C" GpStatus WINGDIPAPI GdipGetImageWidth(GpImage* image, UINT* width)
{
    if (!image || !width)
        return InvalidParameter;
    *width = static_cast<UINT>(CBitmap::From(image)->Plane().nWidth);
    return Ok;
}

extern "C" GpStatus WINGDIPAPI GdipGetImageHeight(GpImage* image, UINT* height)
{
    if (!image || !height)
        return InvalidParameter;
    *height = static_cast<UINT>(CBitmap::From(image)->Plane().nHeight);
    return Ok;
}

} // namespace Gdiplus::DllExports
