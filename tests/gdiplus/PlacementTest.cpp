// Placing a picture as the rotation and transition stages do: its centre on a point,
// turned about it, in the ordinary way (onto a canvas holding the destination) and
// straight into a caller's pixels; and capturing what lies under it with the inverse.
#include "GdiplusTest.h"

#include <cmath>

namespace GdiplusTest {
namespace {

using namespace Gdiplus::DllExports;
using Gdiplus::Ok;

constexpr int kDestWidth = 640;
constexpr int kDestHeight = 480;
constexpr int kOverlayWidth = 100;
constexpr int kOverlayHeight = 50;

// Every pixel tells where it comes from: destination pixels have red below 0x80,
// overlay pixels 0x80 and above, with their coordinates in green and blue.
ARGB DestPixel(int x, int y)
{
    return 0xFF000000u | (static_cast<ARGB>((x + y) & 0x7F) << 16) | (static_cast<ARGB>(x & 0xFF) << 8) |
           static_cast<ARGB>(y & 0xFF);
}
ARGB OverlayPixel(int u, int v) { return 0xFF800000u | (static_cast<ARGB>(u) << 8) | static_cast<ARGB>(v); }

Pixels Picture(int w, int h, ARGB (*pixel)(int, int))
{
    Pixels pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[static_cast<std::size_t>(y) * w + x] = pixel(x, y);
    return pixels;
}

// Where overlay pixel (u, v) must land, for the cases below, if it shows at all.
struct Landing {
    int nX;
    int nY;
    bool bShown = true;
};
using LandingRule = Landing (*)(int u, int v);

// The first pixel that is not what it must be, or "" when all are.
std::string FirstMismatch(const Pixels& canvas, LandingRule land)
{
    Pixels expected = Picture(kDestWidth, kDestHeight, DestPixel);
    for (int v = 0; v < kOverlayHeight; ++v)
        for (int u = 0; u < kOverlayWidth; ++u) {
            const Landing at = land(u, v);
            if (at.bShown)
                expected[static_cast<std::size_t>(at.nY) * kDestWidth + at.nX] = OverlayPixel(u, v);
        }
    int wrong = 0;
    std::string first;
    for (int y = 0; y < kDestHeight; ++y)
        for (int x = 0; x < kDestWidth; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * kDestWidth + x;
            if (canvas[i] != expected[i] && wrong++ == 0)
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + Table({canvas[i]}, 1) +
                        " instead of " + Table({expected[i]}, 1);
        }
    return wrong ? std::to_string(wrong) + " pixels wrong, first at " + first : "";
}

struct PlacementCase {
    const char* sName;
    double dAngle;
    bool bNearest; // the bgra way: nearest neighbour, high-speed smoothing, into the caller's pixels
    LandingRule pLand;
    LandingRule pWineLand; // where Wine differs, for kWineWholeCentres
};

// Angle 0: columns 270 to 369, rows 215 to 264. Angle 90: columns 295 to 344, rows 190
// to 289, the overlay's top row its right-hand column.
Landing Unturned(int u, int v) { return {270 + u, 215 + v}; }
Landing QuarterTurned(int u, int v) { return {344 - v, 190 + u}; }
// Wine: one column to the right, the top row (which would be column 345) left out.
Landing WineQuarterTurned(int u, int v) { return {345 - v, 190 + u, v > 0}; }
Landing WineQuarterTurnedUnder(int u, int v) { return {345 - v, 190 + u}; }

// Cases print as their names.
void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.sName;
}

const PlacementCase kPlacementCases[] = {
    {"Ordinary0", 0, false, Unturned, nullptr},
    {"Ordinary90", 90, false, QuarterTurned, WineQuarterTurned},
    {"Bgra0", 0, true, Unturned, nullptr},
    {"Bgra90", 90, true, QuarterTurned, WineQuarterTurned},
};

LandingRule RuleOf(LandingRule ours, LandingRule wine) { return wine ? Expected(ours, wine, kWineWholeCentres) : ours; }

class Placement : public GdiplusFixture, public ::testing::WithParamInterface<PlacementCase> { };

// A 100 x 50 overlay centred on (320, 240) of a 640 x 480 destination: exactly which
// pixels are overlay and which destination.
TEST_P(Placement, OverlayCoversExactlyItsPixels)
{
    const PlacementCase& c = GetParam();
    CBitmapOwner overlay =
        MakeBitmap(kOverlayWidth, kOverlayHeight, Picture(kOverlayWidth, kOverlayHeight, OverlayPixel));
    Pixels frame = Picture(kDestWidth, kDestHeight, DestPixel);
    CBitmapOwner canvas;
    CBitmapOwner destination;
    if (c.bNearest) {
        ASSERT_EQ(GdipCreateBitmapFromScan0(kDestWidth, kDestHeight, 4 * kDestWidth, PixelFormat32bppARGB,
                                            reinterpret_cast<BYTE*>(frame.data()), canvas.Put()),
                  Ok);
    } else {
        destination = MakeBitmap(kDestWidth, kDestHeight, frame);
        ASSERT_EQ(GdipCreateBitmapFromScan0(kDestWidth, kDestHeight, 0, PixelFormat32bppARGB, nullptr, canvas.Put()),
                  Ok);
    }
    {
        CGraphicsOwner graphics(canvas.Get());
        if (c.bNearest) {
            EXPECT_EQ(GdipSetSmoothingMode(graphics.Get(), Gdiplus::SmoothingModeHighSpeed), Ok);
            EXPECT_EQ(GdipSetInterpolationMode(graphics.Get(), Gdiplus::InterpolationModeNearestNeighbor), Ok);
        } else {
            EXPECT_EQ(GdipGraphicsClear(graphics.Get(), 0x00000000), Ok);
            EXPECT_EQ(GdipDrawImage(graphics.Get(), destination.Get(), 0, 0), Ok);
        }
        Place(graphics.Get(), 320, 240, c.dAngle, kOverlayWidth, kOverlayHeight);
        EXPECT_EQ(GdipDrawImage(graphics.Get(), overlay.Get(), 0, 0), Ok);
        EXPECT_EQ(GdipFlush(graphics.Get(), Gdiplus::FlushIntentionFlush), Ok);
    }
    const Pixels result = c.bNearest ? frame : ReadPixels(canvas.Get());
    EXPECT_EQ(FirstMismatch(result, RuleOf(c.pLand, c.pWineLand)), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, Placement, ::testing::ValuesIn(kPlacementCases),
                         [](const ::testing::TestParamInfo<PlacementCase>& info) {
                             return std::string(info.param.sName);
                         });

struct CaptureCase {
    const char* sName;
    double dAngle;
    LandingRule pLand;
    LandingRule pWineLand;
};

void PrintTo(const CaptureCase& c, std::ostream* os)
{
    *os << c.sName;
}

const CaptureCase kCaptureCases[] = {
    {"Unturned", 0, Unturned, nullptr},
    {"QuarterTurned", 90, QuarterTurned, WineQuarterTurnedUnder},
};

class Capture : public GdiplusFixture, public ::testing::WithParamInterface<CaptureCase> { };

// The inverse placement, then the destination drawn into (0, 0, its width, its height):
// canvas pixel (u, v) shows the destination where the overlay's pixel (u, v) is placed.
TEST_P(Capture, ShowsWhatLiesUnderThePlacedOverlay)
{
    const CaptureCase& c = GetParam();
    CBitmapOwner destination = MakeBitmap(kDestWidth, kDestHeight, Picture(kDestWidth, kDestHeight, DestPixel));
    CBitmapOwner canvas = MakeBitmap(kOverlayWidth, kOverlayHeight, 0x12345678u);
    {
        CGraphicsOwner graphics(canvas.Get());
        EXPECT_EQ(GdipGraphicsClear(graphics.Get(), 0x00000000), Ok);
        EXPECT_EQ(GdipTranslateWorldTransform(graphics.Get(), kOverlayWidth * 0.5f, kOverlayHeight * 0.5f,
                                              Gdiplus::MatrixOrderPrepend),
                  Ok);
        EXPECT_EQ(GdipRotateWorldTransform(graphics.Get(), static_cast<float>(-c.dAngle), Gdiplus::MatrixOrderPrepend),
                  Ok);
        EXPECT_EQ(GdipTranslateWorldTransform(graphics.Get(), -320.0f, -240.0f, Gdiplus::MatrixOrderPrepend), Ok);
        EXPECT_EQ(GdipDrawImageRectI(graphics.Get(), destination.Get(), 0, 0, kDestWidth, kDestHeight), Ok);
    }
    const Pixels captured = ReadPixels(canvas.Get());
    const LandingRule land = RuleOf(c.pLand, c.pWineLand);
    Pixels expected(captured.size());
    for (int v = 0; v < kOverlayHeight; ++v)
        for (int u = 0; u < kOverlayWidth; ++u) {
            const Landing at = land(u, v);
            expected[static_cast<std::size_t>(v) * kOverlayWidth + u] = DestPixel(at.nX, at.nY);
        }
    int wrong = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        wrong += captured[i] != expected[i];
    EXPECT_EQ(wrong, 0) << "first row:" << Table(Pixels(captured.begin(), captured.begin() + 8), 8) << "instead of"
                        << Table(Pixels(expected.begin(), expected.begin() + 8), 8);
}

INSTANTIATE_TEST_SUITE_P(Cases, Capture, ::testing::ValuesIn(kCaptureCases),
                         [](const ::testing::TestParamInfo<CaptureCase>& info) {
                             return std::string(info.param.sName);
                         });

} // namespace
} // namespace GdiplusTest
