// The GDI+ subset's transformed draw on one core: a 640 x 360 overlay turned 30 degrees
// about a sub-pixel centre onto a 1920 x 1080 picture, bilinear (the ordinary mode) and
// nearest (the bgra mode), each kernel level of ours beside pixman doing the same
// operation and a plain copy of the 1080p picture, measured in the same run.
#include "TransformedDraw.h"
#include "kernels/PixelMath.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using namespace OrbelGdiplus;

// Draws generated pictures through two implementations of one operation, so that their times can
// be set side by side. Ours and Pixman build the same overlay and target with Picture and take
// their geometry from OverlayToTarget; Ours hands that matrix over as it is, while Pixman needs
// its inverse and premultiplied pixels. Setup stays outside the timed loops, and the target is not
// restored between passes, so a draw lands on the result of the one before. CopyOf1080p gives the
// memory cost of a whole picture as a yardstick.
constexpr int kTargetWidth = 1920;
constexpr int kTargetHeight = 1080;
constexpr int kOverlayWidth = 640;
constexpr int kOverlayHeight = 360;
constexpr double kAngle = 30;
// The fractions keep the overlay off the pixel grid, so bilinear sampling has real weights to work
// out.
constexpr double kCentreX = 960.37;
constexpr double kCentreY = 540.61;

enum class Alpha { Opaque, Keyed, KeyedHalf };

// Video-like pictures: smooth waves, opaque; a keyed overlay has a transparent disc, and
// a half one is at most half opaque (the alpha level 128 of the system's benchmark).
std::vector<std::uint32_t> Picture(int w, int h, double frequency, Alpha alpha)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The result lies between 0 and 255, so a channel can't spill into its neighbour when
            // shifted. At x = 0, y = 0 the sine is 0 and 127.5 truncates to 127, in all three
            // channels.
            const auto wave = [&](double k) {
                return static_cast<std::uint32_t>(127.5 + 127.5 * std::sin(frequency * (k * x + y)));
            };
            const double dx = x - w / 2.0, dy = y - h / 2.0;
            // The disc's radius is a third of the height: 120 pixels for the 360-line overlay,
            // about a fifth of its area. Pixels in it become 0 as a whole, colour included.
            const bool hole = alpha != Alpha::Opaque && dx * dx + dy * dy < (h / 3.0) * (h / 3.0);
            const std::uint32_t opacity = alpha == Alpha::KeyedHalf ? 0x80000000u : 0xFF000000u;
            // Colour is stored straight, not multiplied by alpha: a half-opaque pixel may still
            // hold 255 in a channel. Pixman below has to convert it.
            pixels[static_cast<std::size_t>(y) * w + x] =
                hole ? 0u : opacity | (wave(1) << 16) | (wave(0.7) << 8) | wave(1.3);
        }
    return pixels;
}

CAffineMatrix OverlayToTarget()
{
    // The order matters. The overlay's middle (320, 180) first moves to the origin, the rotation
    // leaves it there, and the last step puts it at (960.37, 540.61). Rotating before the first
    // move would turn the picture about its corner.
    CAffineMatrix map = CAffineMatrix::Translation(-kOverlayWidth * 0.5, -kOverlayHeight * 0.5);
    map.Compose(CAffineMatrix::Rotation(kAngle), Gdiplus::MatrixOrderAppend);
    map.Compose(CAffineMatrix::Translation(kCentreX, kCentreY), Gdiplus::MatrixOrderAppend);
    return map;
}

void Ours(benchmark::State& state, CpuLevel level, Sampling sampling, Alpha alpha)
{
    // Stays null when the processor's supported sets don't include the requested level; the run is
    // then reported as skipped instead of being timed with other kernels.
    const DrawKernels* kernels = nullptr;
    for (const DrawKernels& set : SupportedDrawKernels())
        if (set.eLevel == level)
            kernels = &set;
    if (!kernels) {
        state.SkipWithError("this processor does not run these kernels");
        return;
    }
    std::vector<std::uint32_t> overlay = Picture(kOverlayWidth, kOverlayHeight, 0.05, alpha);
    std::vector<std::uint32_t> target = Picture(kTargetWidth, kTargetHeight, 0.01, Alpha::Opaque);
    // The planes only point into the vectors, with a stride in bytes, so the vectors must not be
    // resized while the planes are in use.
    const PixelPlane from{reinterpret_cast<unsigned char*>(overlay.data()), kOverlayWidth, kOverlayHeight,
                          4 * kOverlayWidth};
    const PixelPlane onto{reinterpret_cast<unsigned char*>(target.data()), kTargetWidth, kTargetHeight,
                          4 * kTargetWidth};
    const CAffineMatrix map = OverlayToTarget();
    // Lives across iterations, so whatever buffers it holds can be reused by later draws.
    CDrawScratch scratch;
    for (auto _ : state) {
        DrawTransformed(from, onto, map, sampling, scratch, *kernels);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    // The rate counts overlay pixels, not target pixels touched: 640 x 360 = 230400 a draw, so a
    // draw of 1 ms shows as 230.4 million a second. Pixman reports the same count, which keeps the
    // two comparable.
    state.counters["overlay px/s"] = benchmark::Counter(static_cast<double>(kOverlayWidth) * kOverlayHeight,
                                                        benchmark::Counter::kIsIterationInvariantRate);
}

// pixman's composite over the turned overlay's bounding box (over the whole picture it
// would also visit every pixel that the overlay cannot reach).
void Pixman(benchmark::State& state, Sampling sampling, Alpha alpha)
{
    std::vector<std::uint32_t> overlay = Picture(kOverlayWidth, kOverlayHeight, 0.05, alpha);
    std::vector<std::uint32_t> target = Picture(kTargetWidth, kTargetHeight, 0.01, Alpha::Opaque);
    // pixman's a8r8g8b8 format expects premultiplied colour: at alpha 128 a channel of 255 becomes
    // 128. The target is opaque, where both forms are equal, so it needs no such pass.
    for (auto& p : overlay)
        p = Premultiply(p);
    // pixman works directly on the vectors' memory and takes the stride in bytes; the vectors must
    // outlive both images.
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kOverlayWidth, kOverlayHeight, overlay.data(), 4 * kOverlayWidth);
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kTargetWidth, kTargetHeight, target.data(), 4 * kTargetWidth);
    // pixman's transform leads from destination to source, the opposite way to OverlayToTarget,
    // hence the inverse.
    CAffineMatrix back;
    OverlayToTarget().Invert(&back);
    pixman_transform_t transform;
    pixman_transform_init_identity(&transform);
    transform.matrix[0][0] = pixman_double_to_fixed(back.M11());
    // GDI+ multiplies row vectors and pixman column vectors, so the matrix goes in transposed:
    // M21, the share of y in the new x, belongs in row 0. Entries are 16.16 fixed point, where 0.5
    // is 32768. The bottom row keeps its identity values.
    transform.matrix[0][1] = pixman_double_to_fixed(back.M21());
    transform.matrix[0][2] = pixman_double_to_fixed(back.Dx());
    transform.matrix[1][0] = pixman_double_to_fixed(back.M12());
    transform.matrix[1][1] = pixman_double_to_fixed(back.M22());
    transform.matrix[1][2] = pixman_double_to_fixed(back.Dy());
    pixman_image_set_transform(src, &transform);
    pixman_image_set_filter(src, sampling == Sampling::Bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST,
                            nullptr, 0);
    const double c = std::cos(kAngle * 3.141592653589793 / 180), s = std::sin(kAngle * 3.141592653589793 / 180);
    // Half the turned box's width is (640 * 0.866 + 360 * 0.5) / 2 = 367.13, rounded up to 368.
    // The 2 pixels added cover the centre's dropped fraction and the bilinear edge, giving 370;
    // the height gives 318 likewise.
    const int halfWidth = static_cast<int>(std::ceil((kOverlayWidth * c + kOverlayHeight * s) / 2)) + 2;
    const int halfHeight = static_cast<int>(std::ceil((kOverlayWidth * s + kOverlayHeight * c) / 2)) + 2;
    // With the numbers above the box starts at (590, 222) and measures 740 x 636, well inside the
    // target.
    const int x = static_cast<int>(kCentreX) - halfWidth, y = static_cast<int>(kCentreY) - halfHeight;
    for (auto _ : state) {
        // The source position repeats the destination's x and y because the transform expects
        // whole-target coordinates; zeros there would shift the overlay.
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, x, y, 0, 0, x, y, 2 * halfWidth, 2 * halfHeight);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.counters["overlay px/s"] = benchmark::Counter(static_cast<double>(kOverlayWidth) * kOverlayHeight,
                                                        benchmark::Counter::kIsIterationInvariantRate);
    pixman_image_unref(src);
    pixman_image_unref(dst);
}

// A copy of a 1080p picture: between the same two buffers (warm, as the draws above
// find their pictures), and cold, each copy between buffers of its own among more than
// the caches hold.
void CopyOf1080p(benchmark::State& state, std::size_t pairs)
{
    const std::size_t pixels = static_cast<std::size_t>(kTargetWidth) * kTargetHeight;
    // Filling both vectors also touches their pages before timing starts.
    std::vector<std::uint32_t> from(pairs * pixels, 0xFF808080u);
    std::vector<std::uint32_t> to(pairs * pixels, 0u);
    std::size_t next = 0;
    for (auto _ : state) {
        std::memcpy(to.data() + next * pixels, from.data() + next * pixels, 4 * pixels);
        // With one pair this stays 0 and the same buffers are copied again. With 16, a pair comes
        // round after 15 others, about 249 MB of reads and writes later.
        next = (next + 1) % pairs;
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

} // namespace

// A level the processor lacks still appears in the results, marked as skipped by Ours.
BENCHMARK_CAPTURE(Ours, BilinearPlain, CpuLevel::Plain, Sampling::Bilinear, Alpha::Opaque)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, BilinearSse2, CpuLevel::Sse2, Sampling::Bilinear, Alpha::Opaque)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, BilinearAvx2, CpuLevel::Avx2, Sampling::Bilinear, Alpha::Opaque)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, BilinearAvx512, CpuLevel::Avx512, Sampling::Bilinear, Alpha::Opaque)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pixman, Bilinear, Sampling::Bilinear, Alpha::Opaque)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, BilinearKeyedHalfSse2, CpuLevel::Sse2, Sampling::Bilinear, Alpha::KeyedHalf)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, BilinearKeyedHalfAvx2, CpuLevel::Avx2, Sampling::Bilinear, Alpha::KeyedHalf)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, BilinearKeyedHalfAvx512, CpuLevel::Avx512, Sampling::Bilinear, Alpha::KeyedHalf)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pixman, BilinearKeyedHalf, Sampling::Bilinear, Alpha::KeyedHalf)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, NearestSse2, CpuLevel::Sse2, Sampling::Nearest, Alpha::Opaque)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, NearestAvx2, CpuLevel::Avx2, Sampling::Nearest, Alpha::Opaque)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, NearestAvx512, CpuLevel::Avx512, Sampling::Nearest, Alpha::Opaque)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pixman, Nearest, Sampling::Nearest, Alpha::Opaque)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, NearestKeyedHalfAvx2, CpuLevel::Avx2, Sampling::Nearest, Alpha::KeyedHalf)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, NearestKeyedHalfAvx512, CpuLevel::Avx512, Sampling::Nearest, Alpha::KeyedHalf)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pixman, NearestKeyedHalf, Sampling::Nearest, Alpha::KeyedHalf)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CopyOf1080p, Warm, 1)->Unit(benchmark::kMillisecond);
// Sixteen pairs take about 133 MB on each side, 265 MB together.
BENCHMARK_CAPTURE(CopyOf1080p, Cold, 16)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
