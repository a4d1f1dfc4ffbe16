// The transformed draw as a whole: optimised kernel sets against the plain one on
// random scenes, the footprint it touches, exact translations, shared memory, and maps
// of every size that must stay inside their buffers.
#include "KernelTestSupport.h"

#include "TransformedDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using namespace OrbelGdiplus;
using GdiplusKernelTest::CRandom;
using GdiplusKernelTest::Crc32;

// Pixels of a plane whose rows have guard pixels on both sides and guard rows above and
// below, so that any write outside the plane shows.
class CGuardedPlane {
public:
    // A 9 x 7 plane is held in a 15 x 13 buffer. A write up to three pixels beyond an edge lands
    // in a guard.
    static constexpr std::int32_t kGuard = 3;
    static constexpr std::uint32_t kGuardPixel = 0x5A5A5A5A;

    // pixels must hold w * h values, packed row by row. The buffer is sized from the parameters,
    // while At in the body relies on m_nWidth having been set already.
    CGuardedPlane(std::int32_t w, std::int32_t h, const std::vector<std::uint32_t>& pixels)
        : m_nWidth(w)
        , m_nHeight(h)
        , m_oPixels(static_cast<std::size_t>(w + 2 * kGuard) * (h + 2 * kGuard), kGuardPixel)
    {
        for (std::int32_t y = 0; y < h; ++y)
            std::memcpy(&At(0, y), &pixels[static_cast<std::size_t>(y) * w], 4 * static_cast<std::size_t>(w));
    }
    // The returned plane points into m_oPixels, so it must not outlive this object. The stride
    // steps over the guards of both sides: for a width of 9 it is 4 * 15 = 60 bytes, not 36.
    PixelPlane Plane()
    {
        return {reinterpret_cast<unsigned char*>(&At(0, 0)), m_nWidth, m_nHeight,
                4 * static_cast<std::ptrdiff_t>(m_nWidth + 2 * kGuard)};
    }
    // Takes guard coordinates as well, from -kGuard up to the size plus kGuard - 1. For a width of
    // 9, (-3, -3) is index 0 and (0, 0) is index 3 * 15 + 3 = 48. A negative x wraps in the
    // unsigned sum, and the kGuard added after it brings the index back.
    std::uint32_t& At(std::int32_t x, std::int32_t y)
    {
        return m_oPixels[static_cast<std::size_t>(y + kGuard) * (m_nWidth + 2 * kGuard) + x + kGuard];
    }
    // Packs the rows without their guards, in the layout the constructor takes, so that results
    // compare directly with plain pixel vectors.
    std::vector<std::uint32_t> Inside()
    {
        std::vector<std::uint32_t> pixels;
        for (std::int32_t y = 0; y < m_nHeight; ++y)
            for (std::int32_t x = 0; x < m_nWidth; ++x)
                pixels.push_back(At(x, y));
        return pixels;
    }
    // Guard pixels that are no longer guard pixels.
    int SpoiltGuards()
    {
        // Counts changed values, so a read of a guard or a write of kGuardPixel itself does not
        // show here.
        int spoilt = 0;
        for (std::int32_t y = -kGuard; y < m_nHeight + kGuard; ++y)
            for (std::int32_t x = -kGuard; x < m_nWidth + kGuard; ++x)
                if ((x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) && At(x, y) != kGuardPixel)
                    ++spoilt;
        return spoilt;
    }

private:
    std::int32_t m_nWidth;
    std::int32_t m_nHeight;
    std::vector<std::uint32_t> m_oPixels;
};

// An aggregate that the tests fill by position, so the order of the members matters.
struct Scene {
    std::int32_t nSourceWidth;
    std::int32_t nSourceHeight;
    std::int32_t nTargetWidth;
    std::int32_t nTargetHeight;
    // Leads from source to target positions; the footprint test inverts it to get from a target
    // pixel back to the picture.
    CAffineMatrix oMap;
    Sampling eSampling;
};

// Depends on nothing but the state of random, so a failure that names its seed can be run again by
// itself.
Scene RandomScene(CRandom& random)
{
    // Adding 1 keeps a draw of 0 from giving an empty plane. Initialisers in braces are evaluated
    // from left to right, so the sizes are drawn in a fixed order.
    Scene scene{1 + static_cast<std::int32_t>(random.Below(50)),
                1 + static_cast<std::int32_t>(random.Below(40)),
                1 + static_cast<std::int32_t>(random.Below(70)),
                1 + static_cast<std::int32_t>(random.Below(60)),
                CAffineMatrix(),
                random.Below(3) == 0 ? Sampling::Nearest : Sampling::Bilinear};
    // Moves a random point of the picture to the origin first, so that the scaling and rotation
    // below turn about that point and not about the picture's corner.
    CAffineMatrix map =
        CAffineMatrix::Translation(-scene.nSourceWidth * random.Real(0, 1), -scene.nSourceHeight * random.Real(0, 1));
    // The occasional factor of -1 mirrors the picture horizontally, so the maps include ones with
    // a negative determinant.
    map.Compose(CAffineMatrix::Scaling(random.Real(0.3, 3) * (random.Below(8) == 0 ? -1 : 1), random.Real(0.3, 3)),
                Gdiplus::MatrixOrderAppend);
    map.Compose(CAffineMatrix::Rotation(random.Real(-400, 400)), Gdiplus::MatrixOrderAppend);
    // Appended last, this puts the chosen point on the target or up to 10 pixels beyond its edges,
    // so pictures that are cut off by an edge come up too.
    map.Compose(CAffineMatrix::Translation(random.Real(-10, scene.nTargetWidth + 10),
                                           random.Real(-10, scene.nTargetHeight + 10)),
                Gdiplus::MatrixOrderAppend);
    scene.oMap = map;
    return scene;
}

// Both planes and the scratch are built anew, so two calls with equal arguments start from equal
// memory and their results can be compared byte for byte. The count in spoilt is overwritten, not
// added to, so it must be checked before the next call that uses the same variable.
std::vector<std::uint32_t> Draw(const Scene& scene, const std::vector<std::uint32_t>& source,
                                const std::vector<std::uint32_t>& target, const DrawKernels& kernels,
                                int* spoilt = nullptr)
{
    CGuardedPlane from(scene.nSourceWidth, scene.nSourceHeight, source);
    CGuardedPlane onto(scene.nTargetWidth, scene.nTargetHeight, target);
    CDrawScratch scratch;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns one.
    EXPECT_TRUE(DrawTransformed(from.Plane(), onto.Plane(), scene.oMap, scene.eSampling, scratch, kernels));
    // The source's guards count too, since a draw has no business writing around the picture it
    // reads.
    if (spoilt)
        *spoilt = onto.SpoiltGuards() + from.SpoiltGuards();
    return onto.Inside();
}

// Runs its tests once for each kernel set that SupportedDrawKernels reports on this machine.
class DrawSets : public ::testing::TestWithParam<DrawKernels> { };

TEST_P(DrawSets, RandomScenesGiveThePlainBytes)
{
    // Chains the checksum through the draws by passing the last value in again. As each draw must
    // equal the plain one, the sets that pass print the same number within one build.
    std::uint32_t folded = 0;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        CRandom random(seed);
        const Scene scene = RandomScene(random);
        const auto source = random.Pixels(static_cast<std::size_t>(scene.nSourceWidth) * scene.nSourceHeight);
        const auto target = random.Pixels(static_cast<std::size_t>(scene.nTargetWidth) * scene.nTargetHeight);
        int spoilt = 0;
        const auto actual = Draw(scene, source, target, GetParam(), &spoilt);
        // The bytes are compared before the guards are looked at, so a failure here says nothing
        // yet about writes outside the plane.
        ASSERT_EQ(actual, Draw(scene, source, target, PlainDrawKernels())) << "seed " << seed;
        ASSERT_EQ(spoilt, 0) << "seed " << seed;
        folded = Crc32(actual.data(), 4 * actual.size(), folded);
    }
    std::printf("%s draws: checksum %08x\n", GetParam().sName, folded);
}

INSTANTIATE_TEST_SUITE_P(Supported, DrawSets, ::testing::ValuesIn(SupportedDrawKernels()),
                         [](const ::testing::TestParamInfo<DrawKernels>& info) {
                             // The name becomes part of the test's name, so it must be unique and
                             // made of letters, digits and underscores.
                             return std::string(info.param.sName);
                         });

// Each pixel that changes has its centre inside the sampling footprint (bilinear: half a
// source pixel around the picture); each pixel whose centre is a pixel inside the
// picture takes the opaque picture's colour.
TEST(TransformedDraw, TouchesItsFootprintOnly)
{
    // The target starts in this one colour, so a pixel counts as touched once it holds anything
    // else.
    const std::uint32_t untouched = 0x00ABCDEF;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        CRandom random(seed);
        const Scene scene = RandomScene(random);
        const std::size_t area = static_cast<std::size_t>(scene.nTargetWidth) * scene.nTargetHeight;
        // The source is one opaque colour. Blending neighbours inside it gives that colour again,
        // which is what allows the exact comparison for deep pixels below.
        const auto result = Draw(
            scene,
            std::vector<std::uint32_t>(static_cast<std::size_t>(scene.nSourceWidth) * scene.nSourceHeight, 0xFF336699u),
            std::vector<std::uint32_t>(area, untouched), ChosenDrawKernels());
        CAffineMatrix back;
        // Holds for these scenes because both scale factors are at least 0.3 in size.
        ASSERT_TRUE(scene.oMap.Invert(&back));
        // For a bilinear draw of a picture 10 wide, the centres that may change lie between -0.501
        // and 10.501 with the slack; for nearest, between -0.001 and 10.001.
        const double margin = scene.eSampling == Sampling::Bilinear ? 0.5 : 0.0;
        const double slack = 1e-3; // the fixed-point positions' rounding
        for (std::int32_t y = 0; y < scene.nTargetHeight; ++y)
            for (std::int32_t x = 0; x < scene.nTargetWidth; ++x) {
                // Pixels are judged by their centres, hence the halves.
                const PointD p = back.Map({x + 0.5, y + 0.5});
                const bool touched = result[static_cast<std::size_t>(y) * scene.nTargetWidth + x] != untouched;
                const bool inside = p.dX > -margin - slack && p.dX < scene.nSourceWidth + margin + slack &&
                                    p.dY > -margin - slack && p.dY < scene.nSourceHeight + margin + slack;
                // Half a pixel in from the edges, bilinear sampling meets picture pixels alone.
                // For a width of 10 that is 0.501 to 9.499; for a width of 1 the range is empty
                // and nothing is checked as deep.
                const bool deep = p.dX > 0.5 + slack && p.dX < scene.nSourceWidth - 0.5 - slack && p.dY > 0.5 + slack &&
                                  p.dY < scene.nSourceHeight - 0.5 - slack;
                // One way only: a changed pixel must lie inside, but an inside pixel near the edge
                // may stay as it was.
                ASSERT_TRUE(!touched || inside) << "seed " << seed << " pixel " << x << ", " << y;
                if (deep) {
                    ASSERT_EQ(result[static_cast<std::size_t>(y) * scene.nTargetWidth + x], 0xFF336699u)
                        << "seed " << seed << " pixel " << x << ", " << y;
                }
            }
    }
}

// Whole offsets (any offsets when sampling nearest) copy without resampling.
TEST(TransformedDraw, TranslationsCopyPixelByPixel)
{
    for (std::uint32_t seed = 1; seed <= 100; ++seed) {
        CRandom random(seed);
        // Even seeds sample nearest with fractional offsets. Odd seeds are bilinear and get whole
        // offsets, since a fraction there would blend neighbours.
        const bool nearest = seed % 2 == 0;
        const double dx = nearest ? random.Real(-12, 30) : std::floor(random.Real(-12, 30));
        const double dy = nearest ? random.Real(-12, 30) : std::floor(random.Real(-12, 30));
        const Scene scene{1 + static_cast<std::int32_t>(random.Below(20)),
                          1 + static_cast<std::int32_t>(random.Below(20)),
                          24,
                          20,
                          CAffineMatrix::Translation(dx, dy),
                          nearest ? Sampling::Nearest : Sampling::Bilinear};
        const auto source = random.Pixels(static_cast<std::size_t>(scene.nSourceWidth) * scene.nSourceHeight);
        const auto target = random.Pixels(24 * 20);
        auto expected = target;
        // The first target pixel whose centre falls in the picture. With dx = 2.3, ceil(1.8) = 2,
        // as the centre 2.5 lies 0.2 into the picture. With dx = 2.6, ceil(2.1) = 3, as 2.5 still
        // lies before it. A whole offset of 5 gives ceil(4.5) = 5.
        const auto ox = static_cast<std::int32_t>(std::ceil(dx - 0.5)),
                   oy = static_cast<std::int32_t>(std::ceil(dy - 0.5));
        for (std::int32_t v = 0; v < scene.nSourceHeight; ++v)
            for (std::int32_t u = 0; u < scene.nSourceWidth; ++u)
                if (u + ox >= 0 && u + ox < 24 && v + oy >= 0 && v + oy < 20) {
                    auto& pixel = expected[static_cast<std::size_t>(v + oy) * 24 + u + ox];
                    // The expected pixel comes from one call of CopyOver on the two pixels, with
                    // no map or sampling in between.
                    pixel = CopyOver(source[static_cast<std::size_t>(v) * scene.nSourceWidth + u], pixel);
                }
        ASSERT_EQ(Draw(scene, source, target, ChosenDrawKernels()), expected) << "seed " << seed;
    }
}

// A picture drawn onto itself reads the picture as it was before the draw.
TEST(TransformedDraw, SharedMemoryReadsThePictureAsItWas)
{
    // The reference is the same draw between two separate buffers that start with the same pixels.
    // The shift by one pixel would smear a picture that was read while being written from left to
    // right. The quarter turn sends pixel positions such as (5, 10) to (15, 2), so rows become
    // columns.
    CRandom random(11);
    const auto pixels = random.Pixels(30 * 20);
    for (const Sampling sampling : {Sampling::Bilinear, Sampling::Nearest})
        for (const CAffineMatrix& map :
             {CAffineMatrix::Translation(1, 0), CAffineMatrix(0, 1, -1, 0, 25, -3), CAffineMatrix::Rotation(10)}) {
            CGuardedPlane shared(30, 20, pixels);
            CGuardedPlane copy(30, 20, pixels);
            CGuardedPlane separate(30, 20, pixels);
            CDrawScratch scratch;
            // Source and target are the same memory here. The scratch then serves the second draw
            // too, so what one draw leaves in it must not affect the next.
            ASSERT_TRUE(DrawTransformed(shared.Plane(), shared.Plane(), map, sampling, scratch, ChosenDrawKernels()));
            ASSERT_TRUE(DrawTransformed(copy.Plane(), separate.Plane(), map, sampling, scratch, ChosenDrawKernels()));
            EXPECT_EQ(shared.Inside(), separate.Inside());
        }
}

// Maps of any size, finite or not, invertible or not: the draw stays inside both planes
// (the guards show any write outside) and the optimised sets agree with the plain one.
TEST(TransformedDraw, ExtremeMapsStayInsideTheirBuffers)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // These cover offsets far beyond 32-bit positions, values that are not finite, and very small
    // and very large scales. In the map of 1e300 the determinant overflows a double, and in the
    // two sheared ones it is only about 1e-15 and 1e-9. The last map is singular. Draw expects
    // success for them as well.
    const CAffineMatrix maps[] = {
        CAffineMatrix::Translation(1e30, -1e30),
        CAffineMatrix::Translation(-3e38, 5),
        CAffineMatrix::Translation(nan, 0),
        CAffineMatrix(infinity, 0, 0, 1, 0, 0),
        CAffineMatrix::Scaling(1e-12, 1e-12),
        CAffineMatrix::Scaling(9.5e-10, 2),
        CAffineMatrix::Scaling(1e12, 1e12),
        CAffineMatrix(1e300, 0, 0, 1e300, -1e300, 0),
        CAffineMatrix(1, 1, 1, 1 + 1e-15, 3, 3),
        CAffineMatrix(1, 1, 1, 1 + 1e-9, 3, 3),
        CAffineMatrix::Then(CAffineMatrix::Rotation(1e300), CAffineMatrix::Translation(10, 10)),
        CAffineMatrix::Then(CAffineMatrix::Rotation(30), CAffineMatrix::Translation(1e15, -1e15)),
        CAffineMatrix(0, 1e-6, -1e6, 0, 10, -10),
        CAffineMatrix::Scaling(0, 1),
    };
    CRandom random(5);
    const auto source = random.Pixels(9 * 7);
    const auto target = random.Pixels(13 * 11);
    for (const CAffineMatrix& map : maps)
        for (const Sampling sampling : {Sampling::Bilinear, Sampling::Nearest}) {
            const Scene scene{9, 7, 13, 11, map, sampling};
            int spoilt = 0;
            const auto plain = Draw(scene, source, target, PlainDrawKernels(), &spoilt);
            EXPECT_EQ(spoilt, 0) << map.M11() << " " << map.M12() << " " << map.Dx();
            // Draw sets spoilt again, so the check below is about this draw and the one above
            // about the plain draw.
            EXPECT_EQ(Draw(scene, source, target, ChosenDrawKernels(), &spoilt), plain);
            EXPECT_EQ(spoilt, 0);
        }
}

// A source seen through a window wider than 32-bit lanes address (here shrunk 4000
// times across) is drawn through the plain arithmetic.
TEST(TransformedDraw, WideSourcesGiveThePlainBytes)
{
    CRandom random(3);
    // One target column covers 4000 source pixels, and the 40000 columns shrink to 10. The 0.001
    // lowers the picture by 4000 * 0.001 = 4 rows for each target column, so both source
    // coordinates change along a row.
    const Scene scene{40000, 3, 12, 20, CAffineMatrix(1.0 / 4000, 0.001, 0, 4, 1, 2), Sampling::Bilinear};
    const auto source = random.Pixels(40000 * 3);
    const auto target = random.Pixels(12 * 20);
    const auto plain = Draw(scene, source, target, PlainDrawKernels());
    // Without this the comparison below would also pass if neither draw had changed a pixel.
    EXPECT_NE(plain, target);
    EXPECT_EQ(Draw(scene, source, target, ChosenDrawKernels()), plain);
}

TEST(DrawScratch, RefusesWhatCannotBeHad)
{
    CDrawScratch scratch;
    // At four bytes a pixel, half the range of size_t is about twice as many bytes as size_t can
    // count, so the request has to be refused and not wrapped to a small size.
    EXPECT_EQ(scratch.Pixels(std::numeric_limits<std::size_t>::max() / 2), nullptr);
    // A refusal leaves the scratch usable for a request that can be met.
    EXPECT_NE(scratch.Pixels(16), nullptr);
}

} // namespace
