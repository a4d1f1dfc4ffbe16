// A bitmap of the GDI+ subset: PixelFormat32bppARGB pixels in its own memory or in a
// caller's buffer, held by the caller's handle and by each graphics made on it.
#pragma once

#include "BitmapLock.h"
#include "PixelPlane.h"

#include <orbel/platform/gdiplus/GdiplusTypes.h>

#include <atomic>
#include <cstdlib>
#include <memory>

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

private:
    struct FreeMemory {
        void operator()(unsigned char* p) const noexcept { std::free(p); }
    };

    CBitmap(const PixelPlane& plane, unsigned char* owned) noexcept : m_oPlane(plane), m_pOwned(owned) {}
    ~CBitmap() = default;

    PixelPlane m_oPlane;
    std::unique_ptr<unsigned char, FreeMemory> m_pOwned;
    std::atomic<LONG> m_nHolders{1};
    CBitmapLock m_oLock;
};

} // namespace OrbelGdiplus
