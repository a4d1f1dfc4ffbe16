/*
 * Maps colour-space codes to pixel layouts and frame views to Pictures that point into the frame's
 * own memory. PictureOf uses LayoutOfCode for the layout, then fills one PlaneRef per plane,
 * settling chroma order and row direction there so that later code need not ask about either.
 */
#include "Picture.h"

PixelLayout WorkingLayoutOf(PixelLayout layout) noexcept
{
    switch (layout) {
    case PixelLayout::Bgr:
        return PixelLayout::Bgra;
    case PixelLayout::Yuy2:
    case PixelLayout::Uyvy:
        return PixelLayout::Yuv422;
    default:
        return layout;
    }
}

bool LayoutOfCode(LONG code, PixelLayout& layout) noexcept
{
    switch (FrameLayout::LayoutOf(code)) {
    case CSP_BGRA:
        layout = PixelLayout::Bgra;
        return true;
    case CSP_BGR:
        layout = PixelLayout::Bgr;
        return true;
    case CSP_I420:
    case CSP_YV12:
        layout = PixelLayout::Yuv420;
        return true;
    case CSP_YUY2:
        layout = PixelLayout::Yuy2;
        return true;
    case CSP_UYVY:
        layout = PixelLayout::Uyvy;
        return true;
    default:
        return false;
    }
}

Picture PictureOf(const FrameView& view) noexcept
{
    Picture picture;
    LayoutOfCode(view.Layout(), picture.m_eLayout);
    picture.m_nWidth = view.Width();
    picture.m_nHeight = view.Height();
    picture.m_oColour = view.Colour();
    // YV12 stores V before U.
    const bool swapChroma = view.Layout() == CSP_YV12;
    for (int plane = 0; plane < view.PlaneCount(); ++plane) {
        // Plane 0 stays; for YV12, 3 - plane sends plane 1 to slot 2 and plane 2 to slot 1, giving
        // Y, U, V.
        const int target = swapChroma && plane > 0 ? 3 - plane : plane;
        PlaneRef& ref = picture.m_oPlanes[target];
        // A plane without rows has no row 0 to point at, so its top stays null.
        ref.m_pTop = view.Rows(plane) > 0 ? view.Row(plane, 0) : nullptr;
        ref.m_nStride = view.IsBottomUp() ? -static_cast<std::ptrdiff_t>(view.Stride(plane)) : view.Stride(plane);
    }
    return picture;
}
