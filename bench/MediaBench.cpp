// The converter's work on whole pictures, as DESIGN's benchmark list names it: BGRA 1080p
// to I420 and back, I420 1080p to BGRA 1280 x 720, and a source-over blend of a full 1080p
// frame; each beside memcpy of the source picture's bytes and, for conversions, libswscale
// doing the same conversion (BT.709, limited range, one thread) into buffers of its own.
// Pictures are laid out once; a measured iteration converts one frame.
#include "compose/CEncodedBlend.h"
#include "convert/CPictureBuffer.h"
#include "convert/CPictureConverter.h"
#include "pixels/BlendRow.h"
#include "pixels/CpuFeatures.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

void Randomise(BYTE* p, std::size_t n)
{
    std::mt19937 random(12345);
    for (std::size_t i = 0; i < n; ++i)
        p[i] = static_cast<BYTE>(random() >> 24);
}

std::size_t PictureBytes(PixelLayout layout, LONG width, LONG height)
{
    const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    return layout == PixelLayout::Bgra ? 4 * w * h : w * h + 2 * ((w + 1) / 2) * ((h + 1) / 2);
}

// A picture in a buffer of its own, filled with random bytes.
struct BenchPicture {
    CPictureBuffer m_oBuffer;
    Picture m_oPicture;
    BenchPicture(PixelLayout layout, LONG width, LONG height) : m_oPicture(m_oBuffer.Lay(layout, width, height))
    {
        Randomise(m_oPicture.m_oPlanes[0].m_pTop, PictureBytes(layout, width, height));
    }
};

void Memcpy(benchmark::State& state)
{
    const std::size_t bytes = static_cast<std::size_t>(state.range(0));
    std::vector<BYTE> source(bytes), target(bytes);
    Randomise(source.data(), bytes);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), bytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void OursConvert(benchmark::State& state, PixelLayout from, LONG sw, LONG sh, PixelLayout to, LONG tw, LONG th)
{
    BenchPicture source(from, sw, sh), target(to, tw, th);
    CPictureConverter converter;
    converter.Convert(source.m_oPicture, target.m_oPicture); // filters and buffers, once
    for (auto _ : state) {
        converter.Convert(source.m_oPicture, target.m_oPicture);
        benchmark::DoNotOptimize(target.m_oPicture.m_oPlanes[0].m_pTop);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * PictureBytes(from, sw, sh)));
    const CpuLevel level = DetectedCpuLevel();
    state.SetLabel(level == CpuLevel::Avx512 ? "avx512" : level == CpuLevel::Avx2 ? "avx2" : "sse2");
}

AVPixelFormat FormatOf(PixelLayout layout) { return layout == PixelLayout::Bgra ? AV_PIX_FMT_BGRA : AV_PIX_FMT_YUV420P; }

void SwscaleConvert(benchmark::State& state, PixelLayout from, LONG sw, LONG sh, PixelLayout to, LONG tw, LONG th,
                    int flags)
{
    BenchPicture source(from, sw, sh), target(to, tw, th);
    SwsContext* context = sws_getContext(sw, sh, FormatOf(from), tw, th, FormatOf(to), flags, nullptr, nullptr, nullptr);
    if (!context) {
        state.SkipWithError("libswscale refused the conversion");
        return;
    }
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(context, bt709, 0, bt709, 0, 0, 1 << 16, 1 << 16);
    const auto planes = [](const Picture& p, const uint8_t* data[4], int strides[4]) {
        const int count = p.m_eLayout == PixelLayout::Bgra ? 1 : 3;
        for (int i = 0; i < 4; ++i) {
            data[i] = i < count ? p.m_oPlanes[i].m_pTop : nullptr;
            strides[i] = i < count ? static_cast<int>(p.m_oPlanes[i].m_nStride) : 0;
        }
    };
    const uint8_t* in[4];
    const uint8_t* out[4];
    int inStrides[4], outStrides[4];
    planes(source.m_oPicture, in, inStrides);
    planes(target.m_oPicture, out, outStrides);
    for (auto _ : state) {
        sws_scale(context, in, inStrides, 0, sh, const_cast<uint8_t* const*>(out), outStrides);
        benchmark::ClobberMemory();
    }
    sws_freeContext(context);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * PictureBytes(from, sw, sh)));
}

void OursBlend(benchmark::State& state)
{
    constexpr std::size_t kRow = 4 * 1920, kRows = 1080;
    std::vector<BYTE> destination(kRow * kRows), overlay(kRow * kRows);
    Randomise(destination.data(), destination.size());
    Randomise(overlay.data(), overlay.size());
    const BlendRowFunction blend = SelectBlendRow();
    for (auto _ : state) {
        for (std::size_t y = 0; y < kRows; ++y)
            blend({destination.data() + y * kRow, kRow}, {overlay.data() + y * kRow, kRow});
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kRow * kRows));
}

// The compositor's work on an I420 1080p destination for an overlay box of 734 x 632 (a
// 640 x 360 overlay turned by 30 degrees): a turned rectangle of alpha 128 over
// transparent corners, banded or in the reference form that decodes the whole box first.
void OursBoxIntoI420(benchmark::State& state, bool reference)
{
    constexpr LONG kBoxWidth = 734, kBoxHeight = 632, kLeft = 593, kTop = 224;
    BenchPicture destination(PixelLayout::Yuv420, 1920, 1080);
    std::vector<BYTE> overlay(4 * std::size_t(kBoxWidth) * kBoxHeight);
    Randomise(overlay.data(), overlay.size());
    const double c = 0.8660254037844386, s = 0.5;
    for (LONG y = 0; y < kBoxHeight; ++y)
        for (LONG x = 0; x < kBoxWidth; ++x) {
            const double dx = x + 0.5 - kBoxWidth / 2.0, dy = y + 0.5 - kBoxHeight / 2.0;
            const bool inside = std::abs(dx * c + dy * s) <= 320 && std::abs(-dx * s + dy * c) <= 180;
            overlay[4 * (std::size_t(y) * kBoxWidth + std::size_t(x)) + 3] = inside ? 128 : 0;
        }
    CEncodedBlend blend;
    blend.UseReferenceForm(reference);
    const PixelRect covered{kLeft, kTop, kLeft + kBoxWidth, kTop + kBoxHeight};
    for (auto _ : state) {
        blend.Blend(destination.m_oPicture, covered, {overlay.data(), 4 * std::ptrdiff_t(kBoxWidth)});
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * overlay.size()));
}

constexpr PixelLayout kBgra = PixelLayout::Bgra, kI420 = PixelLayout::Yuv420;
// swscale's fast default; with exact rounding; and with exact rounding and full chroma
// interpolation, which is what ours computes.
constexpr int kFast = SWS_BILINEAR;
constexpr int kRounded = SWS_BILINEAR | SWS_ACCURATE_RND;
constexpr int kAccurate = SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP;

} // namespace

// BGRA 1920 x 1080 to I420 and back. memcpy copies the source picture's bytes and, where
// it differs in size, the target's.
BENCHMARK(Memcpy)->Name("BGRA1080p_to_I420/memcpy_source")->Arg(4 * 1920 * 1080)->Unit(benchmark::kMillisecond);
BENCHMARK(Memcpy)->Name("BGRA1080p_to_I420/memcpy_target")->Arg(1920 * 1080 * 3 / 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OursConvert, ours, kBgra, 1920, 1080, kI420, 1920, 1080)->Name("BGRA1080p_to_I420/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SwscaleConvert, swscale, kBgra, 1920, 1080, kI420, 1920, 1080, kFast)->Name("BGRA1080p_to_I420/swscale")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SwscaleConvert, swscale, kBgra, 1920, 1080, kI420, 1920, 1080, kRounded)->Name("BGRA1080p_to_I420/swscale_rounded")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SwscaleConvert, swscale, kBgra, 1920, 1080, kI420, 1920, 1080, kAccurate)->Name("BGRA1080p_to_I420/swscale_accurate")->Unit(benchmark::kMillisecond);

BENCHMARK(Memcpy)->Name("I4201080p_to_BGRA/memcpy_source")->Arg(1920 * 1080 * 3 / 2)->Unit(benchmark::kMillisecond);
BENCHMARK(Memcpy)->Name("I4201080p_to_BGRA/memcpy_target")->Arg(4 * 1920 * 1080)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OursConvert, ours, kI420, 1920, 1080, kBgra, 1920, 1080)->Name("I4201080p_to_BGRA/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SwscaleConvert, swscale, kI420, 1920, 1080, kBgra, 1920, 1080, kFast)->Name("I4201080p_to_BGRA/swscale")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SwscaleConvert, swscale, kI420, 1920, 1080, kBgra, 1920, 1080, kRounded)->Name("I4201080p_to_BGRA/swscale_rounded")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SwscaleConvert, swscale, kI420, 1920, 1080, kBgra, 1920, 1080, kAccurate)->Name("I4201080p_to_BGRA/swscale_accurate")->Unit(benchmark::kMillisecond);

// I420 1080p to BGRA 1280 x 720: convert and reduce (ours by area averaging; swscale with
// its bilinear and its area filter).
BENCHMARK(Memcpy)->Name("I4201080p_to_BGRA720p/memcpy_source")->Arg(1920 * 1080 * 3 / 2)->Unit(benchmark::kMillisecond);
BENCHMARK(Memcpy)->Name("I4201080p_to_BGRA720p/memcpy_target")->Arg(4 * 1280 * 720)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OursConvert, ours, kI420, 1920, 1080, kBgra, 1280, 720)->Name("I4201080p_to_BGRA720p/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SwscaleConvert, swscale, kI420, 1920, 1080, kBgra, 1280, 720, kFast)->Name("I4201080p_to_BGRA720p/swscale")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SwscaleConvert, swscale, kI420, 1920, 1080, kBgra, 1280, 720, SWS_AREA)->Name("I4201080p_to_BGRA720p/swscale_area")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SwscaleConvert, swscale, kI420, 1920, 1080, kBgra, 1280, 720, kRounded)->Name("I4201080p_to_BGRA720p/swscale_rounded")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SwscaleConvert, swscale, kI420, 1920, 1080, kBgra, 1280, 720, kAccurate)->Name("I4201080p_to_BGRA720p/swscale_accurate")->Unit(benchmark::kMillisecond);

// Source-over blend of a full 1080p BGRA frame into another.
BENCHMARK(Memcpy)->Name("Blend1080p/memcpy")->Arg(4 * 1920 * 1080)->Unit(benchmark::kMillisecond);
BENCHMARK(OursBlend)->Name("Blend1080p/ours")->Unit(benchmark::kMillisecond);

// An overlay's box composed into I420 1080p, beside a copy of the box's BGRA bytes.
BENCHMARK(Memcpy)->Name("BoxIntoI4201080p/memcpy_box")->Arg(4 * 734 * 632)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OursBoxIntoI420, banded, false)->Name("BoxIntoI4201080p/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OursBoxIntoI420, reference, true)->Name("BoxIntoI4201080p/reference")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
