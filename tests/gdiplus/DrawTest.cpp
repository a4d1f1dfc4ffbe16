// Drawing an image: exact copies at whole positions, blending by alpha, the order in
// which world transforms compose, and draws that must draw nothing.
#include "GdiplusTest.h"

#include <limits>

namespace GdiplusTest {
namespace {

using namespace Gdiplus::DllExports;
using Gdiplus::InterpolationModeBilinear;
using Gdiplus::InterpolationModeNearestNeighbor;
using Gdiplus::Ok;

// 2 x 2: opaque red, half-transparent green, quarter-opaque blue, opaque grey-blue.
const Pixels kSmall = {0xFFFF0000, 0x8000FF00, 0x400000FF, 0xFF123456};

struct CopyCase {
    const char* sName;
    float fX;
    float fY;
    Gdiplus::InterpolationMode eMode;
    Pixels oExpected; // 6 x 4
};

// Cases print as their names.
void PrintTo(const CopyCase& c, std::ostream* os)
{
    *os << c.sName;
}

const CopyCase kCopyCases[] = {
    {"Bilinear", 1, 1, InterpolationModeBilinear, {0,          0, 0, 0, 0, 0,          0,          0xFFFF0000,
                                                   0x8000FF00, 0, 0, 0, 0, 0x400000FF, 0xFF123456, 0,
                                                   0,          0, 0, 0, 0, 0,          0,          0}},
    {"Nearest", 1, 1, InterpolationModeNearestNeighbor, {0,          0, 0, 0, 0, 0,          0,          0xFFFF0000,
                                                         0x8000FF00, 0, 0, 0, 0, 0x400000FF, 0xFF123456, 0,
                                                         0,          0, 0, 0, 0, 0,          0,          0}},
    {"BilinearClipped", -1, 2, InterpolationModeBilinear, {0,          0, 0, 0, 0, 0, 0,          0, 0, 0, 0, 0,
                                                           0x8000FF00, 0, 0, 0, 0, 0, 0xFF123456, 0, 0, 0, 0, 0}},
    {"NearestBottomRight", 5, 3, InterpolationModeNearestNeighbor, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                                    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFFF0000}},
};

class WholePositionCopy : public GdiplusFixture, public ::testing::WithParamInterface<CopyCase> { };

// Drawn at a whole position onto transparent black, a picture is copied exactly,
// alpha and colour, half-transparent pixels included.
TEST_P(WholePositionCopy, CopiesEveryByte)
{
    const CopyCase& c = GetParam();
    CBitmapOwner canvas = MakeBitmap(6, 4, 0u);
    CBitmapOwner image = MakeBitmap(2, 2, kSmall);
    CGraphicsOwner graphics(canvas.Get());
    EXPECT_EQ(GdipSetInterpolationMode(graphics.Get(), c.eMode), Ok);
    EXPECT_EQ(GdipDrawImage(graphics.Get(), image.Get(), c.fX, c.fY), Ok);
    EXPECT_EQ(Table(ReadPixels(canvas.Get()), 6), Table(c.oExpected, 6));
}

INSTANTIATE_TEST_SUITE_P(Cases, WholePositionCopy, ::testing::ValuesIn(kCopyCases),
                         [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.sName); });

class Draw : public GdiplusFixture { };

// Over an opaque picture each pixel blends by its alpha: half-transparent green over
// grey is half of each.
TEST_F(Draw, BlendsOverByAlpha)
{
    CBitmapOwner canvas = MakeBitmap(2, 2, 0xFF808080u);
    CBitmapOwner image = MakeBitmap(2, 2, kSmall);
    CGraphicsOwner graphics(canvas.Get());
    EXPECT_EQ(GdipDrawImage(graphics.Get(), image.Get(), 0, 0), Ok);
    const Pixels actual = ReadPixels(canvas.Get());
    EXPECT_LE(LargestChannelDifference(actual, {0xFFFF0000, 0xFF40C040, 0xFF6060A0, 0xFF123456}),
              Expected(0, 1, "Wine cuts the blend toward zero where the subset rounds"))
        << Table(actual, 2);
}

// Drawn through DrawImageRectI at its own size, a picture is copied as by DrawImage.
TEST_F(Draw, RectangleOfItsOwnSizeCopies)
{
    CBitmapOwner canvas = MakeBitmap(3, 3, 0u);
    CBitmapOwner image = MakeBitmap(2, 2, kSmall);
    CGraphicsOwner graphics(canvas.Get());
    EXPECT_EQ(GdipDrawImageRectI(graphics.Get(), image.Get(), 1, 0, 2, 2), Ok);
    EXPECT_EQ(Table(ReadPixels(canvas.Get()), 3),
              Table({0, 0xFFFF0000, 0x8000FF00, 0, 0x400000FF, 0xFF123456, 0, 0, 0}, 3));
}

// Prepending acts on points first: translate-then-rotate prepended is the rotation
// followed by the translation, the same as appending the translation after it.
TEST_F(Draw, PrependedOperationsActFirst)
{
    auto render = [this](auto compose) {
        CBitmapOwner canvas = MakeBitmap(6, 4, 0u);
        CBitmapOwner image = MakeBitmap(2, 2, kSmall);
        CGraphicsOwner graphics(canvas.Get());
        compose(graphics.Get());
        EXPECT_EQ(GdipDrawImage(graphics.Get(), image.Get(), 0, 0), Ok);
        return ReadPixels(canvas.Get());
    };
    const Pixels prepended = render([](Gdiplus::GpGraphics* g) {
        GdipTranslateWorldTransform(g, 4, 3, Gdiplus::MatrixOrderPrepend);
        GdipRotateWorldTransform(g, 180, Gdiplus::MatrixOrderPrepend);
    });
    const Pixels appended = render([](Gdiplus::GpGraphics* g) {
        GdipRotateWorldTransform(g, 180, Gdiplus::MatrixOrderPrepend);
        GdipTranslateWorldTransform(g, 4, 3, Gdiplus::MatrixOrderAppend);
    });
    const Pixels otherWay = render([](Gdiplus::GpGraphics* g) {
        GdipRotateWorldTransform(g, 180, Gdiplus::MatrixOrderPrepend);
        GdipTranslateWorldTransform(g, 4, 3, Gdiplus::MatrixOrderPrepend);
    });
    EXPECT_EQ(Table(appended, 6), Table(prepended, 6));
    // Turned half round about its corner (4, 3): pixel (u, v) lands on (3 - u, 2 - v).
    const Pixels ours = {0, 0, 0,          0,          0, 0, 0, 0, 0xFF123456, 0x400000FF, 0, 0,
                         0, 0, 0x8000FF00, 0xFFFF0000, 0, 0, 0, 0, 0,          0,          0, 0};
    // Wine: pixel (u, v) onto (4 - u, 3 - v), of which only (3, 2) is kept.
    const Pixels wine = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF123456, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Table(prepended, 6), Table(Expected(ours, wine, kWineWholeCentres), 6));
    // The other order turns the picture about the origin after moving it: off the canvas.
    EXPECT_EQ(Table(otherWay, 6), Table(Pixels(24, 0u), 6));
}

// The premultiplied form of each pixel, rounded.
Pixels Premultiplied(const Pixels& pixels)
{
    Pixels result(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const ARGB a = pixels[i] >> 24;
        result[i] = a << 24;
        for (int shift = 0; shift < 24; shift += 8)
            result[i] |= ((((pixels[i] >> shift) & 0xFF) * a + 127) / 255) << shift;
    }
    return result;
}

// Half a pixel to the right, bilinear filtering gives each pixel the mean of its two
// neighbours' draws at whole positions (premultiplied, so that the transparent
// neighbour of an edge pixel adds no colour), within a level.
TEST_F(Draw, HalfPixelPositionFiltersBetweenWholeOnes)
{
    auto render = [this](float x) {
        CBitmapOwner canvas = MakeBitmap(6, 4, 0u);
        CBitmapOwner image = MakeBitmap(2, 2, {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0});
        CGraphicsOwner graphics(canvas.Get());
        EXPECT_EQ(GdipDrawImage(graphics.Get(), image.Get(), x, 1), Ok);
        return Premultiplied(ReadPixels(canvas.Get()));
    };
    const Pixels left = render(1), right = render(2), half = render(1.5f);
    Pixels mean(left.size());
    for (std::size_t i = 0; i < mean.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            mean[i] |= ((((left[i] >> shift) & 0xFF) + ((right[i] >> shift) & 0xFF) + 1) / 2) << shift;
    EXPECT_LE(LargestChannelDifference(half, Expected(mean, right,
                                                      "Wine draws an untransformed picture at the "
                                                      "nearest whole position, without filtering")),
              1)
        << Table(half, 6) << Table(mean, 6);
}

// Nearest neighbour takes, for each pixel, the picture's pixel under its centre.
TEST_F(Draw, NearestNeighbourTakesThePixelUnderTheCentre)
{
    CBitmapOwner canvas = MakeBitmap(6, 4, 0u);
    CBitmapOwner image = MakeBitmap(2, 2, kSmall);
    CGraphicsOwner graphics(canvas.Get());
    EXPECT_EQ(GdipSetInterpolationMode(graphics.Get(), InterpolationModeNearestNeighbor), Ok);
    EXPECT_EQ(GdipDrawImage(graphics.Get(), image.Get(), 1.4f, 1.6f), Ok);
    const Pixels ours = {0, 0,          0,          0, 0, 0, 0, 0,          0,          0, 0, 0,
                         0, 0xFFFF0000, 0x8000FF00, 0, 0, 0, 0, 0x400000FF, 0xFF123456, 0, 0, 0};
    const Pixels wine = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x8000FF00, 0, 0, 0, 0, 0, 0xFF123456, 0, 0, 0};
    EXPECT_EQ(Table(ReadPixels(canvas.Get()), 6), Table(Expected(ours, wine, kWineWholeCentres), 6));
}

struct NothingCase {
    const char* sName;
    float fDx;
    float fDy;
    float fAngle;
    float fX;       // where DrawImage puts the picture
    INT nRectWidth; // > 0: DrawImageRectI of that width instead
};

const float kNan = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();

void PrintTo(const NothingCase& c, std::ostream* os)
{
    *os << c.sName;
}

const NothingCase kNothingCases[] = {
    {"NanTranslation", kNan, 0, 0, 0, 0},          {"InfiniteRotation", 0, 0, kInfinity, 0, 0},
    {"TranslationOverflowing", 3e38f, 0, 0, 0, 0}, {"FarAway", 0, 0, 0, 1e30f, 0},
    {"FarAwayTurned", 0, 0, 30, -1e30f, 0},        {"ZeroWidthRectangle", 0, 0, 0, 0, -1},
};

class DrawNothing : public GdiplusFixture, public ::testing::WithParamInterface<NothingCase> { };

// A transform that is not finite, a place far outside, a rectangle of no width: the
// call succeeds and no pixel changes.
TEST_P(DrawNothing, LeavesEveryPixel)
{
    const NothingCase& c = GetParam();
    Pixels pattern(24);
    for (std::size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = 0x11223300u + static_cast<ARGB>(i);
    CBitmapOwner canvas = MakeBitmap(6, 4, pattern);
    CBitmapOwner image = MakeBitmap(2, 2, kSmall);
    CGraphicsOwner graphics(canvas.Get());
    EXPECT_EQ(GdipTranslateWorldTransform(graphics.Get(), c.fDx, c.fDy, Gdiplus::MatrixOrderPrepend), Ok);
    EXPECT_EQ(GdipTranslateWorldTransform(graphics.Get(), c.fDx, c.fDy, Gdiplus::MatrixOrderPrepend), Ok);
    EXPECT_EQ(GdipRotateWorldTransform(graphics.Get(), c.fAngle, Gdiplus::MatrixOrderPrepend), Ok);
    if (c.nRectWidth < 0)
        EXPECT_EQ(GdipDrawImageRectI(graphics.Get(), image.Get(), 1, 1, 0, 2), Ok);
    else
        EXPECT_EQ(GdipDrawImage(graphics.Get(), image.Get(), c.fX, 0), Ok);
    EXPECT_EQ(Table(ReadPixels(canvas.Get()), 6), Table(pattern, 6));
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawNothing, ::testing::ValuesIn(kNothingCases),
                         [](const ::testing::TestParamInfo<NothingCase>& info) {
                             return std::string(info.param.sName);
                         });

} // namespace
} // namespace GdiplusTest
