/*
 * Builds, composes, applies and inverts affine maps that treat a point as a row vector, so the map
 * applied first stands on the left of a product. Compose only picks the argument order for Then,
 * which does the multiplying. Nothing here rejects non-finite elements except Invert; they travel
 * through products and show up in IsFinite.
 */
#include "AffineMatrix.h"

#include <cmath>
#include <numbers>

namespace OrbelGdiplus {

CAffineMatrix CAffineMatrix::Translation(double dx, double dy) noexcept { return CAffineMatrix(1, 0, 0, 1, dx, dy); }

CAffineMatrix CAffineMatrix::Scaling(double sx, double sy) noexcept { return CAffineMatrix(sx, 0, 0, sy, 0, 0); }

CAffineMatrix CAffineMatrix::Rotation(double degrees) noexcept
{
    // fmod keeps the sign of its argument, hence the step up by 360: -90 becomes 270 and 450
    // becomes 90, so both reach the exact cases below.
    double turn = std::fmod(degrees, 360.0); // exact; NaN for an infinite angle
    if (turn < 0)
        turn += 360.0;
    double c;
    double s;
    // The library cosine of a quarter turn is a tiny non-zero number, so these cases set the
    // elements outright; IsTranslation compares with exact 0 and 1.
    if (turn == 0) {
        c = 1, s = 0;
    } else if (turn == 90) {
        c = 0, s = 1;
    } else if (turn == 180) {
        c = -1, s = 0;
    } else if (turn == 270) {
        c = 0, s = -1;
    } else {
        // A NaN turn fails every comparison above and ends here, giving NaN elements.
        const double radians = turn * (std::numbers::pi / 180.0);
        c = std::cos(radians), s = std::sin(radians);
    }
    return CAffineMatrix(c, s, -s, c, 0, 0);
}

CAffineMatrix CAffineMatrix::Then(const CAffineMatrix& first, const CAffineMatrix& second) noexcept
{
    // The offset of first passes through the linear part of second, whose own offset is added as
    // it is. Scaling by 2 and then moving by 5 gives dx 5; the other order gives 10.
    return CAffineMatrix(first.m_dM11 * second.m_dM11 + first.m_dM12 * second.m_dM21,
                         first.m_dM11 * second.m_dM12 + first.m_dM12 * second.m_dM22,
                         first.m_dM21 * second.m_dM11 + first.m_dM22 * second.m_dM21,
                         first.m_dM21 * second.m_dM12 + first.m_dM22 * second.m_dM22,
                         first.m_dDx * second.m_dM11 + first.m_dDy * second.m_dM21 + second.m_dDx,
                         first.m_dDx * second.m_dM12 + first.m_dDy * second.m_dM22 + second.m_dDy);
}

void CAffineMatrix::Compose(const CAffineMatrix& operation, Gdiplus::MatrixOrder order) noexcept
{
    *this = order == Gdiplus::MatrixOrderAppend ? Then(*this, operation) : Then(operation, *this);
}

PointD CAffineMatrix::Map(PointD point) const noexcept
{
    return {point.dX * m_dM11 + point.dY * m_dM21 + m_dDx, point.dX * m_dM12 + point.dY * m_dM22 + m_dDy};
}

bool CAffineMatrix::IsFinite() const noexcept
{
    return std::isfinite(m_dM11) && std::isfinite(m_dM12) && std::isfinite(m_dM21) && std::isfinite(m_dM22) &&
           std::isfinite(m_dDx) && std::isfinite(m_dDy);
}

bool CAffineMatrix::Invert(CAffineMatrix* inverse) const noexcept
{
    if (!IsFinite())
        return false;
    const double determinant = m_dM11 * m_dM22 - m_dM12 * m_dM21;
    // Finite elements can still overflow the determinant or underflow it to 0: a scaling by 1e-200
    // on both axes is refused here.
    if (determinant == 0 || !std::isfinite(determinant))
        return false;
    // The new offset undoes the old one after the linear part is inverted. For a scale of 2 with
    // dx 10, the determinant is 4 and dx becomes -20 / 4 = -5, so 16 maps back to 3.
    const CAffineMatrix result(m_dM22 / determinant, -m_dM12 / determinant, -m_dM21 / determinant, m_dM11 / determinant,
                               (m_dM21 * m_dDy - m_dM22 * m_dDx) / determinant,
                               (m_dM12 * m_dDx - m_dM11 * m_dDy) / determinant);
    // Dividing by a very small determinant can overflow; the caller's matrix is written only after
    // this check, so it keeps its value on failure.
    if (!result.IsFinite())
        return false;
    *inverse = result;
    return true;
}

bool CAffineMatrix::IsTranslation() const noexcept { return m_dM11 == 1 && m_dM12 == 0 && m_dM21 == 0 && m_dM22 == 1; }

} // namespace OrbelGdiplus
