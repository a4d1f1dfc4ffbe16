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

private:
    bool m_bLocked = false;
    bool m_bWriteBack = false;
    Gdiplus::Rect m_oRect;
    unsigned char* m_pUserRows = nullptr;
    std::ptrdiff_t m_nUserStride = 0;
};

} // namespace OrbelGdiplus
