/*
 * Keeps a drawing surface's modes and world transform and turns clears and image draws into work
 * on the target's pixels. Clearing to 0 may merely mark the target, and DrawImage takes advantage
 * of such a mark on either bitmap. Which accessor is used on the target therefore matters: Pixels
 * carries out a pending clear, Overwritten drops it, and Plane leaves it.
 */
#include "Graphics.h"

#include "TransformedDraw.h"
#include "kernels/PixelRows.h"

namespace OrbelGdiplus {

void CGraphics::Clear(Gdiplus::ARGB colour) noexcept
{
    // DeferClear refuses over a caller's buffer, and the fill below then writes the zeros at once.
    if (colour == 0 && m_pTarget->DeferClear())
        return;
    // The loop writes every pixel, so zeroing the memory for a pending clear first would be
    // wasted.
    const PixelPlane& plane = m_pTarget->Overwritten();
    for (std::int32_t y = 0; y < plane.nHeight; ++y)
        FillRow(plane.Row(y), colour, static_cast<std::size_t>(plane.nWidth));
}

Gdiplus::Status CGraphics::SetSmoothingMode(Gdiplus::SmoothingMode mode) noexcept
{
    if (static_cast<int>(mode) < Gdiplus::SmoothingModeDefault ||
        static_cast<int>(mode) > Gdiplus::SmoothingModeAntiAlias8x8)
        return Gdiplus::InvalidParameter;
    m_eSmoothing = mode;
    return Gdiplus::Ok;
}

Gdiplus::Status CGraphics::SetInterpolationMode(Gdiplus::InterpolationMode mode) noexcept
{
    if (static_cast<int>(mode) < Gdiplus::InterpolationModeDefault ||
        static_cast<int>(mode) > Gdiplus::InterpolationModeHighQualityBicubic)
        return Gdiplus::InvalidParameter;
    m_eInterpolation = mode;
    return Gdiplus::Ok;
}

Gdiplus::Status CGraphics::ComposeWorld(const CAffineMatrix& operation, Gdiplus::MatrixOrder order) noexcept
{
    // Compose treats whatever is not append as prepend, so other values have to be stopped here.
    if (order != Gdiplus::MatrixOrderPrepend && order != Gdiplus::MatrixOrderAppend)
        return Gdiplus::InvalidParameter;
    m_oWorld.Compose(operation, order);
    return Gdiplus::Ok;
}

Gdiplus::Status CGraphics::DrawImage(CBitmap& image, const CAffineMatrix& imageToWorld) noexcept
{
    if (image.LockState().IsLocked())
        return Gdiplus::WrongState;
    // Every mode other than nearest neighbour is drawn as bilinear.
    const Sampling sampling =
        m_eInterpolation == Gdiplus::InterpolationModeNearestNeighbor ? Sampling::Nearest : Sampling::Bilinear;
    // A picture still to be cleared is transparent throughout: drawing it changes nothing.
    if (image.IsPendingClear())
        return Gdiplus::Ok;
    const CAffineMatrix map = CAffineMatrix::Then(imageToWorld, m_oWorld);
    const DrawKernels& kernels = ChosenDrawKernels();
    // Plane leaves the target's clear pending during the attempt. If it returns false, the general
    // path below calls Pixels, which zeroes the memory before drawing.
    if (m_pTarget->IsPendingClear() && m_pTarget != &image &&
        DrawTransformedOntoClear(image.Pixels(), m_pTarget->Plane(), map, sampling, kernels)) {
        // Drops the mark only after success; otherwise a later Pixels call would zero the picture
        // just drawn.
        m_pTarget->Overwritten();
        return Gdiplus::Ok;
    }
    const PixelPlane& source = image.Pixels();
    const bool drawn = DrawTransformed(source, m_pTarget->Pixels(), map, sampling, m_oScratch, kernels);
    return drawn ? Gdiplus::Ok : Gdiplus::OutOfMemory;
}

} // namespace OrbelGdiplus
