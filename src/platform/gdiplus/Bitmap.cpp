#include "Bitmap.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

namespace OrbelGdiplus {
namespace {

// Whether a bitmap of its own memory can be made: its stride is reported as an INT, and
// the whole picture must be addressable.
bool OwnMemoryFits(std::int64_t rowBytes, INT height) noexcept
{
    return rowBytes <= std::numeric_limits<INT>::max() &&
           rowBytes * height <= static_cast<std::int64_t>(std::numeric_limits<std::ptrdiff_t>::max());
}

} // namespace

Gdiplus::Status CBitmap::Create(INT width, INT height, INT stride, BYTE* scan0, CBitmap** bitmap) noexcept
{
    if (width <= 0 || height <= 0)
        return Gdiplus::InvalidParameter;
    const std::int64_t rowBytes = 4 * std::int64_t{width};
    if (scan0 ? (stride <= 0 || stride % 4 != 0 || stride < rowBytes) : !OwnMemoryFits(rowBytes, height))
        return Gdiplus::InvalidParameter;
    CPixelBlock owned = scan0 ? CPixelBlock() : CPixelBlock(static_cast<std::size_t>(rowBytes * height));
    if (!scan0) {
        if (!owned.Bytes())
            return Gdiplus::OutOfMemory;
        scan0 = owned.Bytes();
        stride = static_cast<INT>(rowBytes);
    }
    auto* made = new (std::nothrow) CBitmap(PixelPlane{scan0, width, height, stride}, std::move(owned));
    if (!made)
        return Gdiplus::OutOfMemory;
    *bitmap = made;
    return Gdiplus::Ok;
}

void CBitmap::ClearNow() noexcept
{
    // Own memory has rows of exactly the width, one after the other.
    std::memset(m_oPlane.pRows, 0, static_cast<std::size_t>(m_oPlane.nStride) * static_cast<std::size_t>(m_oPlane.nHeight));
    m_bPendingClear = false;
}

void CBitmap::Release() noexcept
{
    if (m_nHolders.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

} // namespace OrbelGdiplus
