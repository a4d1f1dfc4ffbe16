// A graphics of the GDI+ subset: a drawing surface on one bitmap, which it holds until
// it is deleted, with its world transform and modes.
#pragma once

#include "AffineMatrix.h"
#include "Bitmap.h"
#include "DrawScratch.h"

#include <orbel/platform/gdiplus/GdiplusTypes.h>

namespace OrbelGdiplus {

class CGraphics final : public Gdiplus::GpGraphics {
public:
    explicit CGraphics(CBitmap& target) noexcept
        : m_pTarget(&target)
    {
        target.Retain();
    }
    CGraphics(const CGraphics&) = delete;
    CGraphics& operator=(const CGraphics&) = delete;
    ~CGraphics() { m_pTarget->Release(); }

    // Every graphics handle of the subset is a CGraphics.
    static CGraphics* From(Gdiplus::GpGraphics* graphics) noexcept { return static_cast<CGraphics*>(graphics); }

    void Clear(Gdiplus::ARGB colour) noexcept;
    Gdiplus::Status SetSmoothingMode(Gdiplus::SmoothingMode mode) noexcept;
    Gdiplus::Status SetInterpolationMode(Gdiplus::InterpolationMode mode) noexcept;
    // Composes operation with the world transform; any finite or non-finite values.
    Gdiplus::Status ComposeWorld(const CAffineMatrix& operation, Gdiplus::MatrixOrder order) noexcept;
    // Draws image through imageToWorld (image pixels to world units), then the world
    // transform. A locked image cannot be drawn (WrongState).
    Gdiplus::Status DrawImage(CBitmap& image, const CAffineMatrix& imageToWorld) noexcept;

private:
    CBitmap* m_pTarget;
    CAffineMatrix m_oWorld;
    Gdiplus::SmoothingMode m_eSmoothing = Gdiplus::SmoothingModeDefault;
    Gdiplus::InterpolationMode m_eInterpolation = Gdiplus::InterpolationModeBilinear;
};

} // namespace OrbelGdiplus
