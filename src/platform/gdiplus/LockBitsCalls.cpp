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
    // A write-only lock into a caller's buffer leaves a pending clear to its unlock.
    const OrbelGdiplus::PixelPlane& plane =
        OrbelGdiplus::CBitmapLock::UsesPixels(flags) ? pixels->Pixels() : pixels->Plane();
    return pixels->LockState().Lock(plane, rect, flags, format, lockedBitmapData);
}

extern "C" GpStatus WINGDIPAPI GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* lockedBitmapData)
{
    if (!bitmap)
        return InvalidParameter;
    CBitmap* pixels = CBitmap::From(bitmap);
    OrbelGdiplus::CBitmapLock& lock = pixels->LockState();
    if (!lockedBitmapData || !lock.WritesBack())
        return lock.Unlock(pixels->Plane(), lockedBitmapData);
    return lock.Unlock(lock.WritesBackWhole(pixels->Plane()) ? pixels->Overwritten() : pixels->Pixels(),
                       lockedBitmapData);
}

} // namespace Gdiplus::DllExports
