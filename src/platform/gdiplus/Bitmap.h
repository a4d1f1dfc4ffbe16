// A bitmap of the GDI+ subset: PixelFormat32bppARGB pixels in its own memory or in a
// caller's buffer, held by the caller's handle and by each graphics made on it.
#pragma once

#include "BitmapLock.h"
#include "PixelMemory.h"
#include "PixelPlane.h"

#include <orbel/platform/gdiplus/GdiplusTypes.h>

#include <atomic>
#include <utility>

namespace OrbelGdiplus {

class CBitmap final : public Gdiplus::GpBitmap {
public:
    // GdipCreateBitmapFromScan0's checks and making (GdiplusFlat.h has the contract);
    // the new bitmap has one holder.
    static Gdiplus::Status Create(INT width, INT height, INT stride, BYTE* scan0, CBitmap** bitmap) noexcept;

    // Every image handle of the subset is a CBitmap.
    static CBitmap* From(Gdiplus::GpImage* image) noexcept
    {
        return static_cast<CBitmap*>(static_cast<Gdiplus::GpBitmap*>(image));
    }
    static CBitmap* From(Gdiplus::GpBitmap* bitmap) noexcept { return static_cast<CBitmap*>(bitmap); }

    void Retain() noexcept { m_nHolders.fetch_add(1, std::memory_order_relaxed); }
    // Destroys the bitmap with its last holder.
    void Release() noexcept;

    // The plane's size and place, for what reads no pixel.
    const PixelPlane& Plane() const noexcept { return m_oPlane; }
    // The plane with its pixels as they are, for whoever reads them or writes some: a
    // clear still pending is carried out first.
    const PixelPlane& Pixels() noexcept
    {
        if (m_bPendingClear)
            ClearNow();
        return m_oPlane;
    }
    // The plane, for whoever writes every pixel before anything reads one.
    const PixelPlane& Overwritten() noexcept
    {
        m_bPendingClear = false;
        return m_oPlane;
    }
    CBitmapLock& LockState() noexcept { return m_oLock; }

    // Whether every pixel is transparent black (0) without the memory holding it yet: so
    // for a bitmap of its own memory from its making, and after a clear to 0, until
    // something needs the pixels (Pixels) or writes them all (Overwritten).
    bool IsPendingClear() const noexcept { return m_bPendingClear; }
    // A clear to 0 left pending; false (nothing done) over a caller's buffer, which is
    // written at once by whoever clears it.
    bool DeferClear() noexcept
    {
        if (!m_oOwned.Bytes())
            return false;
        m_bPendingClear = true;
        return true;
    }

private:
    CBitmap(const PixelPlane& plane, CPixelBlock&& owned) noexcept
        : m_oPlane(plane)
        , m_oOwned(std::move(owned))
        , m_bPendingClear(m_oOwned.Bytes() != nullptr)
    {
    }
    ~CBitmap() = default;
    void ClearNow() noexcept;

    PixelPlane m_oPlane;
    CPixelBlock m_oOwned; // empty over a caller's buffer
    bool m_bPendingClear; // only a bitmap of its own memory defers its clear

    std::atomic<LONG> m_nHolders{1};
    CBitmapLock m_oLock;
};

} // namespace OrbelGdiplus
