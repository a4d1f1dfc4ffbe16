// The edges of a turned picture: antialiased without dark fringes, and nothing drawn
// outside them.
#include "GdiplusTest.h"

#include <algorithm>
#include <cmath>

namespace GdiplusTest {
namespace {

using namespace Gdiplus::DllExports;
using Gdiplus::Ok;

class Edges : public GdiplusFixture { };

int Channel(ARGB pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// A green picture whose right half is keyed out (transparent black), turned over green:
// filtering the transparent pixels in premultiplied form adds no black, so the picture
// stays green all over.
TEST_F(Edges, KeyedEdgesOverTheSameColourStayThatColour)
{
    Pixels keyed(16 * 8);
    for (std::size_t i = 0; i < keyed.size(); ++i)
        keyed[i] = i % 16 < 8 ? 0xFF00FF00u : 0x00000000u;
    CBitmapOwner canvas = MakeBitmap(40, 40, 0xFF00FF00u);
    CBitmapOwner picture = MakeBitmap(16, 8, keyed);
    {
        CGraphicsOwner graphics(canvas.Get());
        Place(graphics.Get(), 20.3, 19.6, 30, 16, 8);
        EXPECT_EQ(GdipDrawImage(graphics.Get(), picture.Get(), 0, 0), Ok);
    }
    const Pixels result = ReadPixels(canvas.Get());
    int darkest = 255;
    for (ARGB pixel : result)
        darkest = std::min(darkest, Channel(pixel, 8));
    EXPECT_GE(darkest, 253) << Table(result, 40);
}

// Over red, the edge pixels of the turned green picture are mixes of the two and never
// darker: red + green stays at full strength.
TEST_F(Edges, AntialiasedEdgesMixWithoutDarkening)
{
    CBitmapOwner canvas = MakeBitmap(40, 40, 0xFFFF0000u);
    CBitmapOwner picture = MakeBitmap(16, 8, 0xFF00FF00u);
    {
        CGraphicsOwner graphics(canvas.Get());
        Place(graphics.Get(), 20.3, 19.6, 30, 16, 8);
        EXPECT_EQ(GdipDrawImage(graphics.Get(), picture.Get(), 0, 0), Ok);
    }
    const Pixels result = ReadPixels(canvas.Get());
    int mixed = 0;
    for (ARGB pixel : result) {
        const int red = Channel(pixel, 16), green = Channel(pixel, 8);
        EXPECT_NEAR(red + green, 255, 2) << Table({pixel}, 1);
        EXPECT_EQ(pixel >> 24, 0xFFu);
        mixed += red > 0 && green > 0;
    }
    // Edges of about 48 pixels' length, antialiased along all of it.
    EXPECT_GT(mixed, Expected(40, 15,
                              "Wine fades a picture's edges only beyond its last pixel centres, on two of the four "
                              "sides"));
}

// Over a target whose pixels are transparent but carry colour bytes (as a host's BGRX
// frames may), only pixels near the turned picture change; everything else keeps its
// bytes exactly.
TEST_F(Edges, NothingOutsideTheTurnedBoundsIsTouched)
{
    const ARGB untouched = 0x00ABCDEF;
    for (const auto mode : {Gdiplus::InterpolationModeBilinear, Gdiplus::InterpolationModeNearestNeighbor}) {
        CBitmapOwner canvas = MakeBitmap(64, 64, untouched);
        CBitmapOwner picture = MakeBitmap(20, 10, 0xFF336699u);
        const double cx = 32.3, cy = 31.7, angle = 30;
        {
            CGraphicsOwner graphics(canvas.Get());
            EXPECT_EQ(GdipSetInterpolationMode(graphics.Get(), mode), Ok);
            Place(graphics.Get(), cx, cy, angle, 20, 10);
            EXPECT_EQ(GdipDrawImage(graphics.Get(), picture.Get(), 0, 0), Ok);
        }
        const Pixels result = ReadPixels(canvas.Get());
        const double c = std::cos(angle * 3.14159265358979 / 180), s = std::sin(angle * 3.14159265358979 / 180);
        int outsideTouched = 0, insideMissed = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // The pixel centre in picture coordinates.
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                const double u = dx * c + dy * s + 10, v = -dx * s + dy * c + 5;
                const bool touched = result[static_cast<std::size_t>(y) * 64 + x] != untouched;
                // A pixel and a half of slack covers filtering and Wine's pixel centres.
                const bool away = u < -1.5 || u > 21.5 || v < -1.5 || v > 11.5;
                const bool deep = u > 1.5 && u < 18.5 && v > 1.5 && v < 8.5;
                outsideTouched += touched && away;
                insideMissed += !touched && deep;
            }
        EXPECT_EQ(outsideTouched, 0) << "mode " << mode << Table(result, 64);
        EXPECT_EQ(insideMissed, 0) << "mode " << mode << Table(result, 64);
    }
}

} // namespace
} // namespace GdiplusTest
