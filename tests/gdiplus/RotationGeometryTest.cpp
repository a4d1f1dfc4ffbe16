// Turning a picture by any angle about any centre, sub-pixel ones included: the drawn
// pixels' alpha-weighted centroid lands on the centre and the picture keeps its area.
#include "GdiplusTest.h"

#include <cmath>

namespace GdiplusTest {
namespace {

using namespace Gdiplus::DllExports;
using Gdiplus::Ok;

constexpr int kCanvas = 256;

struct Scene {
    double dAngle;
    double dCentreX;
    double dCentreY;
    int nWidth;
    int nHeight;
};

struct Measure {
    double dCentroidX;
    double dCentroidY;
    double dArea; // in pixels of full alpha
};

Measure Render(const Scene& scene, Gdiplus::InterpolationMode mode)
{
    CBitmapOwner canvas = MakeBitmap(kCanvas, kCanvas, 0u);
    CBitmapOwner picture = MakeBitmap(scene.nWidth, scene.nHeight, 0xFFFFFFFFu);
    {
        CGraphicsOwner graphics(canvas.Get());
        EXPECT_EQ(GdipSetInterpolationMode(graphics.Get(), mode), Ok);
        Place(graphics.Get(), scene.dCentreX, scene.dCentreY, scene.dAngle, scene.nWidth, scene.nHeight);
        EXPECT_EQ(GdipDrawImage(graphics.Get(), picture.Get(), 0, 0), Ok);
    }
    const Pixels pixels = ReadPixels(canvas.Get());
    double sum = 0, sumX = 0, sumY = 0;
    for (int y = 0; y < kCanvas; ++y)
        for (int x = 0; x < kCanvas; ++x) {
            const double alpha = (pixels[static_cast<std::size_t>(y) * kCanvas + x] >> 24) / 255.0;
            sum += alpha, sumX += alpha * (x + 0.5), sumY += alpha * (y + 0.5);
        }
    return {sum > 0 ? sumX / sum : 0, sum > 0 ? sumY / sum : 0, sum};
}

// Pixel centres on whole coordinates move Wine's turned picture by up to 2 sin(angle / 2)
// x 0.7 pixels, and it drops or fades up to two rows and columns at the edges.
constexpr const char* kWineTurnedGeometry =
    "Wine's turned and sub-pixel pictures sit up to a pixel and a half off centre and lose up to two rows and "
    "columns of their area (whole-coordinate pixel centres, dropped edge rows)";

const double kAngles[] = {0, 13.7, 30, 45, 90, 137.25, 180, 271, -33.3, 725.5};
const Scene kPlaces[] = {{0, 128, 128, 100, 50},
                         {0, 128.3, 127.7, 100, 50},
                         {0, 100.5, 140.25, 101, 51},
                         {0, 127.9, 128.1, 64, 7}};

struct GeometryCase {
    Gdiplus::InterpolationMode eMode;
    double dCentroidTolerance; // pixels
    double dAreaTolerance;     // share of the area
};

void PrintTo(const GeometryCase& c, std::ostream* os)
{
    *os << "interpolation mode " << c.eMode;
}

class RotationGeometry : public GdiplusFixture, public ::testing::WithParamInterface<GeometryCase> { };

TEST_P(RotationGeometry, CentroidOnTheCentreAndAreaKept)
{
    for (const Scene& place : kPlaces)
        for (double angle : kAngles) {
            Scene scene = place;
            scene.dAngle = angle;
            const Measure m = Render(scene, GetParam().eMode);
            const double area = static_cast<double>(scene.nWidth) * scene.nHeight;
            const double offCentre = std::hypot(m.dCentroidX - scene.dCentreX, m.dCentroidY - scene.dCentreY);
            EXPECT_LT(offCentre, Expected(GetParam().dCentroidTolerance, 1.5, kWineTurnedGeometry))
                << "angle " << angle << " centre (" << scene.dCentreX << ", " << scene.dCentreY << ") size "
                << scene.nWidth << " x " << scene.nHeight << ": centroid (" << m.dCentroidX << ", " << m.dCentroidY
                << ")";
            const double wineLoss = 2.0 * (scene.nWidth + scene.nHeight); // two rows and columns
            EXPECT_LT(std::fabs(m.dArea - area),
                      Expected(GetParam().dAreaTolerance * area, wineLoss, kWineTurnedGeometry))
                << "angle " << angle << " size " << scene.nWidth << " x " << scene.nHeight << ": area " << m.dArea;
        }
}

INSTANTIATE_TEST_SUITE_P(Modes, RotationGeometry,
                         // Point sampling counts the pixels whose centre lies inside, which
                         // strays from the area along the edges: up to 1.3 % for these
                         // pictures at 45 degrees.
                         ::testing::Values(GeometryCase{Gdiplus::InterpolationModeBilinear, 0.5, 0.01},
                                           GeometryCase{Gdiplus::InterpolationModeNearestNeighbor, 0.5, 0.02}),
                         [](const ::testing::TestParamInfo<GeometryCase>& info) {
                             return std::string(info.param.eMode == Gdiplus::InterpolationModeBilinear ? "Bilinear"
                                                                                                       : "Nearest");
                         });

} // namespace
} // namespace GdiplusTest
