// A 2 x 3 affine matrix in GDI+'s convention: a point (x, y) maps to
// (x m11 + y m21 + dx, x m12 + y m22 + dy). Elements are doubles; GDI+'s single-precision
// arguments convert to them exactly.
#pragma once

#include <orbel/platform/gdiplus/GdiplusTypes.h>

namespace OrbelGdiplus {

struct PointD {
    double dX;
    double dY;
};

class CAffineMatrix {
public:
    CAffineMatrix() = default;
    CAffineMatrix(double m11, double m12, double m21, double m22, double dx, double dy) noexcept
        : m_dM11(m11)
        , m_dM12(m12)
        , m_dM21(m21)
        , m_dM22(m22)
        , m_dDx(dx)
        , m_dDy(dy)
    {
    }

    static CAffineMatrix Translation(double dx, double dy) noexcept;
    // Degrees, positive turning x towards y (clockwise on a picture whose y grows
    // downwards); whole quarter turns are exact.
    static CAffineMatrix Rotation(double degrees) noexcept;
    static CAffineMatrix Scaling(double sx, double sy) noexcept;
    // The map that applies first, then second.
    static CAffineMatrix Then(const CAffineMatrix& first, const CAffineMatrix& second) noexcept;

    // Prepend: operation acts on points before this matrix; append: after it.
    void Compose(const CAffineMatrix& operation, Gdiplus::MatrixOrder order) noexcept;
    PointD Map(PointD point) const noexcept;
    bool IsFinite() const noexcept;
    // The inverse; false when the matrix is not finite or not invertible, or its inverse
    // is not finite.
    bool Invert(CAffineMatrix* inverse) const noexcept;
    // Whether the linear part is the identity (a pure translation).
    bool IsTranslation() const noexcept;

    double M11() const noexcept { return m_dM11; }
    double M12() const noexcept { return m_dM12; }
    double M21() const noexcept { return m_dM21; }
    double M22() const noexcept { return m_dM22; }
    double Dx() const noexcept { return m_dDx; }
    double Dy() const noexcept { return m_dDy; }

private:
    double m_dM11 = 1;
    double m_dM12 = 0;
    double m_dM21 = 0;
    double m_dM22 = 1;
    double m_dDx = 0;
    double m_dDy = 0;
};

} // namespace OrbelGdiplus
