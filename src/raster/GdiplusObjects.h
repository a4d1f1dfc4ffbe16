// Owners of GDI+ objects for the length of one drawing operation: a bitmap is disposed
// of, a graphics context deleted and a lock released when its owner goes.
#pragma once

#include <orbel/Gdiplus.h>

#include <utility>

class CGpBitmap {
public:
    CGpBitmap() noexcept = default;
    explicit CGpBitmap(Gdiplus::GpBitmap* p) noexcept : m_p(p) {}
    CGpBitmap(CGpBitmap&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    CGpBitmap& operator=(CGpBitmap&& other) noexcept
    {
        std::swap(m_p, other.m_p);
        return *this;
    }
    ~CGpBitmap()
    {
        if (m_p)
            Gdiplus::DllExports::GdipDisposeImage(m_p);
    }

    // Creates a bitmap of w x h in PixelFormat32bppARGB, over pixels with the given
    // stride when pixels is not null, with its own memory otherwise; empty on failure.
    static CGpBitmap Create(INT w, INT h, INT stride, BYTE* pixels) noexcept
    {
        Gdiplus::GpBitmap* p = nullptr;
        if (Gdiplus::DllExports::GdipCreateBitmapFromScan0(w, h, stride, PixelFormat32bppARGB, pixels, &p) !=
            Gdiplus::Ok)
            return CGpBitmap();
        return CGpBitmap(p);
    }

    Gdiplus::GpBitmap* Get() const noexcept { return m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }

private:
    Gdiplus::GpBitmap* m_p = nullptr;
};

class CGpGraphics {
public:
    // The graphics context of the bitmap; empty on failure.
    explicit CGpGraphics(const CGpBitmap& oBitmap) noexcept
    {
        if (oBitmap && Gdiplus::DllExports::GdipGetImageGraphicsContext(oBitmap.Get(), &m_p) != Gdiplus::Ok)
            m_p = nullptr;
    }
    CGpGraphics(const CGpGraphics&) = delete;
    CGpGraphics& operator=(const CGpGraphics&) = delete;
    ~CGpGraphics()
    {
        if (m_p)
            Gdiplus::DllExports::GdipDeleteGraphics(m_p);
    }

    Gdiplus::GpGraphics* Get() const noexcept { return m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }

private:
    Gdiplus::GpGraphics* m_p = nullptr;
};

// The pixels of a whole bitmap locked in PixelFormat32bppARGB; unlocked when it goes.
class CGpBitmapLock {
public:
    CGpBitmapLock(const CGpBitmap& oBitmap, INT w, INT h, UINT nMode) noexcept : m_pBitmap(oBitmap.Get())
    {
        const Gdiplus::Rect oRect(0, 0, w, h);
        m_bLocked = m_pBitmap && Gdiplus::DllExports::GdipBitmapLockBits(m_pBitmap, &oRect, nMode,
                                                                          PixelFormat32bppARGB, &m_oData) == Gdiplus::Ok;
    }
    CGpBitmapLock(const CGpBitmapLock&) = delete;
    CGpBitmapLock& operator=(const CGpBitmapLock&) = delete;
    ~CGpBitmapLock()
    {
        if (m_bLocked)
            Gdiplus::DllExports::GdipBitmapUnlockBits(m_pBitmap, &m_oData);
    }

    // The locked rows, one after the other, Stride() bytes apart; null when not locked.
    BYTE* Pixels() const noexcept { return m_bLocked ? static_cast<BYTE*>(m_oData.Scan0) : nullptr; }
    INT Stride() const noexcept { return m_oData.Stride; }

private:
    Gdiplus::GpBitmap* m_pBitmap;
    Gdiplus::BitmapData m_oData{};
    bool m_bLocked = false;
};

// The width and height of an image, 0 x 0 when GDI+ cannot tell.
inline std::pair<INT, INT> ImageSize(const CGpBitmap& oBitmap) noexcept
{
    UINT w = 0;
    UINT h = 0;
    if (!oBitmap || Gdiplus::DllExports::GdipGetImageWidth(oBitmap.Get(), &w) != Gdiplus::Ok ||
        Gdiplus::DllExports::GdipGetImageHeight(oBitmap.Get(), &h) != Gdiplus::Ok || w > 0x7FFFFFFFu ||
        h > 0x7FFFFFFFu)
        return {0, 0};
    return {static_cast<INT>(w), static_cast<INT>(h)};
}
