// The flat calls that lock and unlock a bitmap's pixels.
#include <orbel/platform/gdiplus/Gdiplus.h>

#include "Bitmap.h"

using OrbelGdiplus::CBitmap;

namespace Gdiplus::DllExports {

extern "C" GpStatus WINGDIPAPI GdipBitmapLockBits(GpBitmap* bitmap, GDIPCONST GpRect* rect, UINT flags,
                                                  PixelFormat format, BitmapData* lockedBitmapData)
{
    if (!bitmap)
        return InvalidParameter;
    CBitmap* pixels = CBitmap::From(bitmap);
    const Status status = pixels->LockState().Lock(pixels->Plane(), rect, flags, format, lockedBitmapData);
    // The rows handed out are the bitmap's own, whatever the mode asked for.
    if (status == Ok)
        pixels->MayBeWritten();
    return status;
}

extern "C" GpStatus WINGDIPAPI GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* lockedBitmapData)
{
    if (!bitmap)
        return InvalidParameter;
    CBitmap* pixels = CBitmap::From(bitmap);
    return pixels->LockState().Unlock(pixels->Plane(), lockedBitmapData);
}

} // namespace Gdiplus::DllExports
