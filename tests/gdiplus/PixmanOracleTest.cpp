// pixman doing the same operation is the oracle of the transformed draw: the same
// premultiplied picture through the same map, filtered the same way, blended over.
#include "KernelTestSupport.h"

#include "TransformedDraw.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <cmath>
#include <cstdlib>

namespace {

using namespace OrbelGdiplus;
using GdiplusKernelTest::CRandom;

// What Compare measures. The tests bound the two apart, so a handful of edge pixels may stray
// further than the rest without loosening the tolerance for the whole picture.
struct Comparison {
    int nLargest;     // largest premultiplied channel difference
    double dOffShare; // share of pixels differing by more than the tolerance
};

// source over target through map, drawn by pixman; pictures non-premultiplied in and out
// are premultiplied for it and the result compared premultiplied.
std::vector<std::uint32_t> PixmanDraw(const std::vector<std::uint32_t>& source, int w, int h,
                                      const std::vector<std::uint32_t>& target, int W, int H, const CAffineMatrix& map,
                                      Sampling sampling)
{
    std::vector<std::uint32_t> from(source.size()), onto(target.size());
    // Both inputs go into vectors of their own, so the caller's pictures stay unpremultiplied for
    // OurDraw.
    for (std::size_t i = 0; i < source.size(); ++i)
        from[i] = Premultiply(source[i]);
    for (std::size_t i = 0; i < target.size(); ++i)
        onto[i] = Premultiply(target[i]);
    // pixman works directly on the memory of from and onto, so both vectors must keep their size
    // and outlive the images. The last argument is the row stride in bytes, hence 4 * w.
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, from.data(), 4 * w);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, onto.data(), 4 * W);
    // A pixman transform leads from destination pixels to source positions, the opposite way to
    // map, so it gets the inverse. A map that can't be inverted fails the test here.
    CAffineMatrix back;
    EXPECT_TRUE(map.Invert(&back));
    pixman_transform_t transform;
    pixman_transform_init_identity(&transform);
    // Each pixman row yields one source coordinate: x = M11 * X + M21 * Y + Dx, so M21 and M12 sit
    // transposed from their names. The 16.16 conversion is off by less than 1/65536 per
    // coefficient, which over 96 columns adds up to under 0.0015 of a pixel.
    transform.matrix[0][0] = pixman_double_to_fixed(back.M11());
    transform.matrix[0][1] = pixman_double_to_fixed(back.M21());
    transform.matrix[0][2] = pixman_double_to_fixed(back.Dx());
    transform.matrix[1][0] = pixman_double_to_fixed(back.M12());
    transform.matrix[1][1] = pixman_double_to_fixed(back.M22());
    transform.matrix[1][2] = pixman_double_to_fixed(back.Dy());
    pixman_image_set_transform(src, &transform);
    pixman_image_set_filter(src, sampling == Sampling::Bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST,
                            nullptr, 0);
    // Outside the source pixman reads transparent, so the target stays there and bilinear edges
    // fade out instead of repeating the border pixels.
    pixman_image_set_repeat(src, PIXMAN_REPEAT_NONE);
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, W, H);
    // Dropping the images leaves the pixels alone: onto owns them and holds the finished blend.
    pixman_image_unref(src);
    pixman_image_unref(dst);
    return onto;
}

// Only ours is premultiplied here; the pixman picture already is. Colour under zero alpha thus
// counts for nothing: 0x00ABCDEF and 0x00000000 compare equal. Both pictures need the same size,
// and at least one pixel for the share's division.
Comparison Compare(const std::vector<std::uint32_t>& ours, const std::vector<std::uint32_t>& pixman, int tolerance)
{
    Comparison result{0, 0};
    int off = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const std::uint32_t mine = Premultiply(ours[i]);
        int largest = 0;
        // Shifts 0, 8, 16 and 24 take in blue, green, red and alpha. The casts to int come before
        // the subtraction, as an unsigned difference would wrap below zero.
        for (int shift = 0; shift < 32; shift += 8)
            largest = std::max(largest, std::abs(static_cast<int>((mine >> shift) & 0xFF) -
                                                 static_cast<int>((pixman[i] >> shift) & 0xFF)));
        result.nLargest = std::max(result.nLargest, largest);
        // A pixel counts once however many channels are off, and a difference equal to the
        // tolerance still passes.
        off += largest > tolerance;
    }
    result.dOffShare = static_cast<double>(off) / static_cast<double>(ours.size());
    return result;
}

// target comes by value: the draw blends into this copy and returns it, so the same target can
// also be handed to PixmanDraw.
std::vector<std::uint32_t> OurDraw(const std::vector<std::uint32_t>& source, int w, int h,
                                   std::vector<std::uint32_t> target, int W, int H, const CAffineMatrix& map,
                                   Sampling sampling)
{
    // PixelPlane holds a non-const pointer for source and target alike, hence the const_cast.
    const PixelPlane from{reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(source.data())), w, h, 4 * w};
    const PixelPlane onto{reinterpret_cast<unsigned char*>(target.data()), W, H, 4 * W};
    CDrawScratch scratch;
    EXPECT_TRUE(DrawTransformed(from, onto, map, sampling, scratch, ChosenDrawKernels()));
    return target;
}

// A smooth picture (sums of waves) with the alpha classes of the generator: rounding of
// positions then moves values by little, as in real pictures.
std::vector<std::uint32_t> SmoothPicture(CRandom& random, int w, int h)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    const double fx = random.Real(0.05, 0.4), fy = random.Real(0.05, 0.4), phase = random.Real(0, 6);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The sine stays within -1 to 1, so the value stays within 0 to 255 and fits its byte
            // without spilling into the next channel.
            const auto wave = [&](double k) {
                return static_cast<std::uint32_t>(127.5 + 127.5 * std::sin(fx * x * k + fy * y + phase * k));
            };
            // Only the alpha of the random pixel is kept. It is drawn anew for each pixel, so
            // alpha can jump between neighbours although the colours are smooth.
            const std::uint32_t alpha = random.Pixel() >> 24;
            pixels[static_cast<std::size_t>(y) * w + x] =
                (alpha << 24) | (wave(1) << 16) | (wave(1.3) << 8) | wave(0.7);
        }
    return pixels;
}

// Each step is appended, so it applies after those before it: the picture's centre moves to the
// origin, is scaled and turned there, then lands in the middle part of the target. The scales stay
// between 0.4 and 2.5, so the map can be inverted.
CAffineMatrix RandomMap(CRandom& random, int w, int h, int W, int H)
{
    CAffineMatrix map = CAffineMatrix::Translation(-w * 0.5, -h * 0.5);
    const double scale = random.Real(0.5, 2);
    map.Compose(CAffineMatrix::Scaling(scale, scale * random.Real(0.8, 1.25)), Gdiplus::MatrixOrderAppend);
    map.Compose(CAffineMatrix::Rotation(random.Real(-180, 180)), Gdiplus::MatrixOrderAppend);
    map.Compose(CAffineMatrix::Translation(random.Real(0.3, 0.7) * W, random.Real(0.3, 0.7) * H),
                Gdiplus::MatrixOrderAppend);
    return map;
}

// Bilinear: within 3 levels everywhere but where position rounding crosses a weight
// step on a sharp alpha edge; those few within 12.
TEST(PixmanOracle, BilinearDrawsAgree)
{
    int largest = 0;
    double worstShare = 0;
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        CRandom random(seed);
        // The 1 + rules out an empty picture. Sizes, pictures and map all draw from one generator,
        // so changing the order of these lines changes the scene behind every seed.
        const int w = 1 + static_cast<int>(random.Below(80)), h = 1 + static_cast<int>(random.Below(60));
        const int W = 96, H = 80;
        const auto source = SmoothPicture(random, w, h);
        const auto target = random.Pixels(static_cast<std::size_t>(W) * H);
        const CAffineMatrix map = RandomMap(random, w, h, W, H);
        const Comparison c = Compare(OurDraw(source, w, h, target, W, H, map, Sampling::Bilinear),
                                     PixmanDraw(source, w, h, target, W, H, map, Sampling::Bilinear), 3);
        EXPECT_LE(c.nLargest, 12) << "seed " << seed;
        // Of 96 x 80 = 7680 pixels, 0.002 allows 15 beyond the tolerance.
        EXPECT_LE(c.dOffShare, 0.002) << "seed " << seed;
        largest = std::max(largest, c.nLargest);
        worstShare = std::max(worstShare, c.dOffShare);
    }
    std::printf("bilinear against pixman: largest difference %d, at most %.3f %% of pixels beyond 3\n", largest,
                100 * worstShare);
}

// Nearest: the same pixels but where a position falls within rounding of a pixel edge.
TEST(PixmanOracle, NearestDrawsAgree)
{
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        CRandom random(seed);
        const int w = 1 + static_cast<int>(random.Below(80)), h = 1 + static_cast<int>(random.Below(60));
        const int W = 96, H = 80;
        // Noise instead of waves: neighbouring pixels are unrelated, so picking the wrong one
        // shows. Such a miss can differ by any amount, which is why only the share is bounded
        // below and not the largest difference.
        const auto source = random.Pixels(static_cast<std::size_t>(w) * h);
        const auto target = random.Pixels(static_cast<std::size_t>(W) * H);
        const CAffineMatrix map = RandomMap(random, w, h, W, H);
        const Comparison c = Compare(OurDraw(source, w, h, target, W, H, map, Sampling::Nearest),
                                     PixmanDraw(source, w, h, target, W, H, map, Sampling::Nearest), 2);
        EXPECT_LE(c.dOffShare, 0.002) << "seed " << seed;
    }
}

// The benchmark's scene, smaller: an opaque picture at 30 degrees about a sub-pixel centre.
TEST(PixmanOracle, TurnedOverlayAgrees)
{
    CRandom random(30);
    const int w = 160, h = 90, W = 480, H = 270;
    auto source = SmoothPicture(random, w, h);
    // With full alpha throughout, alpha steps remain only along the picture's border, which allows
    // tighter bounds than the random scenes.
    for (auto& p : source)
        p |= 0xFF000000u;
    const auto target = random.Pixels(static_cast<std::size_t>(W) * H);
    CAffineMatrix map = CAffineMatrix::Translation(-w * 0.5, -h * 0.5);
    map.Compose(CAffineMatrix::Rotation(30), Gdiplus::MatrixOrderAppend);
    map.Compose(CAffineMatrix::Translation(240.37, 135.81), Gdiplus::MatrixOrderAppend);
    const Comparison c = Compare(OurDraw(source, w, h, target, W, H, map, Sampling::Bilinear),
                                 PixmanDraw(source, w, h, target, W, H, map, Sampling::Bilinear), 2);
    EXPECT_LE(c.nLargest, 4);
    // Of 480 x 270 = 129600 pixels, at most 129 may differ by more than 2.
    EXPECT_LE(c.dOffShare, 0.001);
}

} // namespace
