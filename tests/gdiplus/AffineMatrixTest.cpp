// The affine matrix of world transforms: GDI+'s composition order, exact quarter turns,
// the inverse and its refusals.
#include "AffineMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using OrbelGdiplus::CAffineMatrix;
using OrbelGdiplus::PointD;

void ExpectPoint(PointD actual, double x, double y, double tolerance = 0)
{
    EXPECT_NEAR(actual.dX, x, tolerance) << "x of (" << actual.dX << ", " << actual.dY << ")";
    EXPECT_NEAR(actual.dY, y, tolerance) << "y of (" << actual.dX << ", " << actual.dY << ")";
}

TEST(AffineMatrix, ThenAppliesTheFirstMapFirst)
{
    const CAffineMatrix shift = CAffineMatrix::Translation(10, 20);
    const CAffineMatrix quarter = CAffineMatrix::Rotation(90);
    ExpectPoint(CAffineMatrix::Then(shift, quarter).Map({1, 2}), -22, 11);
    ExpectPoint(CAffineMatrix::Then(quarter, shift).Map({1, 2}), 8, 21);
}

// Prepending an operation makes it act on points before the matrix; appending, after.
TEST(AffineMatrix, PrependActsFirstAppendLast)
{
    CAffineMatrix prepended = CAffineMatrix::Translation(10, 20);
    prepended.Compose(CAffineMatrix::Scaling(2, 3), Gdiplus::MatrixOrderPrepend);
    ExpectPoint(prepended.Map({1, 1}), 12, 23);
    CAffineMatrix appended = CAffineMatrix::Translation(10, 20);
    appended.Compose(CAffineMatrix::Scaling(2, 3), Gdiplus::MatrixOrderAppend);
    ExpectPoint(appended.Map({1, 1}), 22, 63);
}

struct TurnCase {
    double dDegrees;
    double dX; // where (1, 0) goes
    double dY;
};

// Positive angles turn x towards y: clockwise on a picture whose y grows downwards.
// Whole quarter turns, any number of them either way, are exact.
TEST(AffineMatrix, RotationTurnsXTowardsY)
{
    const double half = std::sqrt(0.5);
    const TurnCase cases[] = {{0, 1, 0},   {90, 0, 1},   {180, -1, 0},     {270, 0, -1},        {-90, 0, -1},
                              {450, 0, 1}, {-720, 1, 0}, {45, half, half}, {-135, -half, -half}};
    for (const TurnCase& c : cases) {
        const bool quarter = std::fmod(c.dDegrees, 90) == 0;
        ExpectPoint(CAffineMatrix::Rotation(c.dDegrees).Map({1, 0}), c.dX, c.dY, quarter ? 0 : 1e-15);
    }
    EXPECT_FALSE(CAffineMatrix::Rotation(std::numeric_limits<double>::infinity()).IsFinite());
    EXPECT_TRUE(CAffineMatrix::Rotation(1e300).IsFinite());
}

TEST(AffineMatrix, InverseUndoesTheMap)
{
    CAffineMatrix m = CAffineMatrix::Translation(320.25, 240.5);
    m.Compose(CAffineMatrix::Rotation(33.3), Gdiplus::MatrixOrderPrepend);
    m.Compose(CAffineMatrix::Scaling(1.5, -0.25), Gdiplus::MatrixOrderPrepend);
    CAffineMatrix inverse;
    ASSERT_TRUE(m.Invert(&inverse));
    for (const PointD p : {PointD{0, 0}, PointD{-7.5, 3}, PointD{1000, -2000}})
        ExpectPoint(inverse.Map(m.Map(p)), p.dX, p.dY, 1e-9);
}

TEST(AffineMatrix, InverseRefusesWhatCannotBeUndone)
{
    CAffineMatrix inverse;
    EXPECT_FALSE(CAffineMatrix::Scaling(0, 1).Invert(&inverse));
    EXPECT_FALSE(CAffineMatrix(1, 2, 2, 4, 0, 0).Invert(&inverse));
    EXPECT_FALSE(CAffineMatrix::Translation(std::nan(""), 0).Invert(&inverse));
    EXPECT_FALSE(CAffineMatrix::Scaling(1e-200, 1e-200).Invert(&inverse));
    EXPECT_FALSE(CAffineMatrix(1e200, 0, 0, 1e200, 0, 0).Invert(&inverse));
}

} // namespace
