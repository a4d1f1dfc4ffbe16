// The lock state of one bitmap: which rectangle is handed out, and where the pixels go
// back at unlock when the caller supplied the buffer.
#pragma once

#include "PixelPlane.h"

#include <orbel/platform/gdiplus/GdiplusTypes.h>

namespace OrbelGdiplus {

class CBitmapLock {
public:
    // GdipBitmapLockBits on the pixels of plane.
    Gdiplus::Status Lock(const PixelPlane& plane, const Gdiplus::Rect* rect, UINT flags, Gdiplus::PixelFormat format,
                         Gdiplus::BitmapData* data) noexcept;
    // GdipBitmapUnlockBits: a write lock into a caller's buffer copies it back now.
    Gdiplus::Status Unlock(const PixelPlane& plane, const Gdiplus::BitmapData* data) noexcept;
    bool IsLocked() const noexcept { return m_bLocked; }
    // Whether a lock of these flags hands out or reads the bitmap's pixels: all but a
    // write-only lock into a caller's buffer do.
    static bool UsesPixels(UINT flags) noexcept
    {
        return (flags & Gdiplus::ImageLockModeUserInputBuf) == 0 || (flags & Gdiplus::ImageLockModeRead) != 0;
    }
    // Whether the unlock writes pixels back, and whether those are all of plane's.
    bool WritesBack() const noexcept { return m_bLocked && m_bWriteBack; }
    bool WritesBackWhole(const PixelPlane& plane) const noexcept
    {
        return WritesBack() && m_oRect.X == 0 && m_oRect.Y == 0 && m_oRect.Width == plane.nWidth &&
               m_oRect.Height == plane.nHeight;
    }

private:
    bool m_bLocked = false;
    bool m_bWriteBack = false;
    Gdiplus::Rect m_oRect;
    unsigned char* m_pUserRows = nullptr;
    std::ptrdiff_t m_nUserStride = 0;
};

} // namespace OrbelGdiplus
