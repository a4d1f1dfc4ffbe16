#include "Bitmap.h"

#include <cstdint>
#include <limits>
#include <new>

namespace OrbelGdiplus {

Gdiplus::Status CBitmap::Create(INT width, INT height, INT stride, BYTE* scan0, CBitmap** bitmap) noexcept
{
    if (width <= 0 || height <= 0)
        return Gdiplus::InvalidParameter;
    const std::int64_t rowBytes = 4 * std::int64_t{width};
    unsigned char* owned = nullptr;
    if (scan0) {
        if (stride <= 0 || stride % 4 != 0 || stride < rowBytes)
            return Gdiplus::InvalidParameter;
    } else {
        // The stride is reported as an INT; the whole picture must be addressable.
        if (rowBytes > std::numeric_limits<INT>::max() ||
            rowBytes * height > static_cast<std::int64_t>(std::numeric_limits<std::ptrdiff_t>::max()))
            return Gdiplus::InvalidParameter;
        stride = static_cast<INT>(rowBytes);
        owned = static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(rowBytes * height), 1));
        if (!owned)
            return Gdiplus::OutOfMemory;
        scan0 = owned;
    }
    auto* made = new (std::nothrow) CBitmap(PixelPlane{scan0, width, height, stride}, owned);
    if (!made) {
        std::free(owned);
        return Gdiplus::OutOfMemory;
    }
    *bitmap = made;
    return Gdiplus::Ok;
}

void CBitmap::Release() noexcept
{
    if (m_nHolders.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

} // namespace OrbelGdiplus
