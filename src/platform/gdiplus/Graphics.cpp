#include "Graphics.h"

#include "TransformedDraw.h"
#include "kernels/PixelRows.h"

namespace OrbelGdiplus {

void CGraphics::Clear(Gdiplus::ARGB colour) noexcept
{
    if (colour == 0 && m_pTarget->IsKnownClear())
        return;
    const PixelPlane& plane = m_pTarget->Plane();
    for (std::int32_t y = 0; y < plane.nHeight; ++y)
        FillRow(plane.Row(y), colour, static_cast<std::size_t>(plane.nWidth));
    m_pTarget->SetKnownClear(colour == 0);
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
    if (order != Gdiplus::MatrixOrderPrepend && order != Gdiplus::MatrixOrderAppend)
        return Gdiplus::InvalidParameter;
    m_oWorld.Compose(operation, order);
    return Gdiplus::Ok;
}

Gdiplus::Status CGraphics::DrawImage(CBitmap& image, const CAffineMatrix& imageToWorld) noexcept
{
    if (image.LockState().IsLocked())
        return Gdiplus::WrongState;
    const Sampling sampling =
        m_eInterpolation == Gdiplus::InterpolationModeNearestNeighbor ? Sampling::Nearest : Sampling::Bilinear;
    m_pTarget->MayBeWritten();
    const bool drawn = DrawTransformed(image.Plane(), m_pTarget->Plane(), CAffineMatrix::Then(imageToWorld, m_oWorld),
                                       sampling, m_oScratch, ChosenDrawKernels());
    return drawn ? Gdiplus::Ok : Gdiplus::OutOfMemory;
}

} // namespace OrbelGdiplus
