/*
 * Hands out one rectangle of a bitmap at a time and takes it back. Lock checks all its arguments
 * before it changes anything, then either points the caller straight into the plane or works
 * through the caller's own buffer. What it records about that buffer is what Unlock needs to copy
 * written pixels back, so both calls must be given the same plane. The state has no
 * synchronisation of its own.
 */
#include "BitmapLock.h"

#include <cstring>

namespace OrbelGdiplus {
namespace {

constexpr UINT kKnownFlags =
    Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite | Gdiplus::ImageLockModeUserInputBuf;

bool InsidePlane(const Gdiplus::Rect& rect, const PixelPlane& plane) noexcept
{
    // The sums are made in 64 bits, since X + Width could overflow an INT for a large rectangle.
    return rect.X >= 0 && rect.Y >= 0 && rect.Width > 0 && rect.Height > 0 &&
           std::int64_t{rect.X} + rect.Width <= plane.nWidth && std::int64_t{rect.Y} + rect.Height <= plane.nHeight;
}

// Rows of the rectangle between the plane and a buffer of the given stride.
void CopyRect(const PixelPlane& plane, const Gdiplus::Rect& rect, unsigned char* buffer, std::ptrdiff_t stride,
              bool toBuffer) noexcept
{
    const auto bytes = 4 * static_cast<std::size_t>(rect.Width);
    for (INT r = 0; r < rect.Height; ++r) {
        unsigned char* pixels = plane.Row(std::int64_t{rect.Y} + r) + 4 * static_cast<std::ptrdiff_t>(rect.X);
        unsigned char* user = buffer + static_cast<std::ptrdiff_t>(r) * stride;
        // memmove, because the caller's buffer may overlap the plane, which can itself lie in
        // memory the caller supplied.
        if (toBuffer)
            std::memmove(user, pixels, bytes);
        else
            std::memmove(pixels, user, bytes);
    }
}

} // namespace

Gdiplus::Status CBitmapLock::Lock(const PixelPlane& plane, const Gdiplus::Rect* rect, UINT flags,
                                  Gdiplus::PixelFormat format, Gdiplus::BitmapData* data) noexcept
{
    const Gdiplus::Rect whole(0, 0, plane.nWidth, plane.nHeight);
    const Gdiplus::Rect& area = rect ? *rect : whole;
    if (!data || (flags & ~kKnownFlags) != 0 ||
        (flags & (Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite)) == 0 || format != PixelFormat32bppARGB ||
        !InsidePlane(area, plane))
        return Gdiplus::InvalidParameter;
    const bool userBuffer = (flags & Gdiplus::ImageLockModeUserInputBuf) != 0;
    // The caller's stride must be positive and hold a full row of the rectangle: for a width of
    // 10, at least 40 bytes.
    if (userBuffer && (!data->Scan0 || data->Stride < 4 * std::int64_t{area.Width}))
        return Gdiplus::InvalidParameter;
    // Tested after the arguments, so a bad call reports InvalidParameter even while a lock is
    // held, and a refused lock leaves data and the current lock untouched.
    if (m_bLocked)
        return Gdiplus::WrongState;

    m_bLocked = true;
    m_oRect = area;
    // A read-only lock into a caller's buffer is not copied back, so changes made there are
    // dropped.
    m_bWriteBack = userBuffer && (flags & Gdiplus::ImageLockModeWrite) != 0;
    data->Width = static_cast<UINT>(area.Width);
    data->Height = static_cast<UINT>(area.Height);
    data->PixelFormat = PixelFormat32bppARGB;
    data->Reserved = 0;
    if (userBuffer) {
        m_pUserRows = static_cast<unsigned char*>(data->Scan0);
        m_nUserStride = data->Stride;
        if ((flags & Gdiplus::ImageLockModeRead) != 0)
            CopyRect(plane, area, m_pUserRows, m_nUserStride, true);
    } else {
        // The caller works on the plane itself, so Unlock has nothing to copy. The stride is that
        // of the whole plane, and Scan0 points at the rectangle's first pixel: for X = 2, 8 bytes
        // into row Y.
        m_pUserRows = nullptr;
        data->Stride = static_cast<INT>(plane.nStride);
        data->Scan0 = plane.Row(area.Y) + 4 * static_cast<std::ptrdiff_t>(area.X);
    }
    return Gdiplus::Ok;
}

Gdiplus::Status CBitmapLock::Unlock(const PixelPlane& plane, const Gdiplus::BitmapData* data) noexcept
{
    if (!data)
        return Gdiplus::InvalidParameter;
    if (!m_bLocked)
        return Gdiplus::WrongState;
    // Uses the rectangle and buffer recorded by Lock, not the fields of data, so that buffer must
    // stay valid until this call.
    if (m_bWriteBack)
        CopyRect(plane, m_oRect, m_pUserRows, m_nUserStride, false);
    m_bLocked = false;
    m_bWriteBack = false;
    m_pUserRows = nullptr;
    return Gdiplus::Ok;
}

} // namespace OrbelGdiplus
