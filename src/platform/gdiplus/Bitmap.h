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

    const PixelPlane& Plane() const noexcept { return m_oPlane; }
    CBitmapLock& LockState() noexcept { return m_oLock; }

    // Whether every pixel is known to be transparent black (0): so from the making of a
    // bitmap of its own memory until something may have written to it, which whoever
    // writes (a lock, a draw, a clear) says with MayBeWritten or SetKnownClear.
    bool IsKnownClear() const noexcept { return m_bKnownClear; }
    void MayBeWritten() noexcept { m_bKnownClear = false; }
    void SetKnownClear(bool clear) noexcept { m_bKnownClear = clear; }

private:
    CBitmap(const PixelPlane& plane, CPixelBlock&& owned) noexcept
        : m_oPlane(plane)
        , m_oOwned(std::move(owned))
        , m_bKnownClear(m_oOwned.Bytes() != nullptr)
    {
    }
    ~CBitmap() = default;

    PixelPlane m_oPlane;
    CPixelBlock m_oOwned; // empty over a caller's buffer
    bool m_bKnownClear;   // from m_oOwned: only fresh memory of its own is known

    std::atomic<LONG> m_nHolders{1};
    CBitmapLock m_oLock;
};

} // namespace OrbelGdiplus
