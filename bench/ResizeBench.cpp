// The scale stage's resize of a 1280 x 720 picture by 0.5, 0.3, 0.77, 1.5 and 2, BGRA
// (opaque, as a video frame is, and with random alpha) and planar 4:2:0, with every resize
// kernel this processor runs; each beside a cold copy of the bytes the resize writes and
// one of the bytes it reads and writes (memcpy through buffers that rotate beyond the
// caches). The source is random bytes and stays warm, as the frame the stage has just been
// handed. Each resize reports its time over those of the two cold copies measured just
// before it (when they ran): the counter "copies" against the bytes written, "rwcopies"
// against the bytes read plus written (a reduction reads more than it writes: its bound is
// the memory traffic of both). A copy reports 1 against itself.
#include "convert/CPictureBuffer.h"
#include "convert/CPictureResizer.h"
#include "pixels/ResizeRow.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr LONG kWidth = 1280, kHeight = 720;
// Factors in hundredths.
constexpr int kFactors[] = {50, 30, 77, 150, 200};

LONG Scaled(LONG length, int factor) { return static_cast<LONG>((std::int64_t(length) * factor + 50) / 100); }

std::size_t PictureBytes(PixelLayout layout, LONG width, LONG height)
{
    const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    return layout == PixelLayout::Bgra ? 4 * w * h : w * h + 2 * ((w + 1) / 2) * ((h + 1) / 2);
}

enum class Alpha { Opaque, Random };
// What a cold copy copies: the bytes a resize writes, or those it reads and writes.
enum class Traffic { Written, ReadWritten };

// Seconds per iteration of the last cold copy of each layout, factor and traffic.
std::map<std::tuple<int, int, int>, double>& CopySeconds()
{
    static std::map<std::tuple<int, int, int>, double> seconds;
    return seconds;
}

std::tuple<int, int, int> CopyKey(PixelLayout layout, int factor, Traffic traffic)
{
    return {static_cast<int>(layout), factor, static_cast<int>(traffic)};
}

std::size_t CopiedBytes(PixelLayout layout, int factor, Traffic traffic)
{
    const std::size_t written = PictureBytes(layout, Scaled(kWidth, factor), Scaled(kHeight, factor));
    return traffic == Traffic::Written ? written : written + PictureBytes(layout, kWidth, kHeight);
}

double Seconds(std::chrono::steady_clock::time_point from, benchmark::State& state)
{
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - from;
    return state.iterations() ? elapsed.count() / static_cast<double>(state.iterations()) : 0.0;
}

void Randomise(const Picture& picture, Alpha alpha)
{
    std::mt19937 random(12345);
    BYTE* p = picture.m_oPlanes[0].m_pTop;
    const bool opaque = picture.m_eLayout == PixelLayout::Bgra && alpha == Alpha::Opaque;
    for (std::size_t i = 0, n = PictureBytes(picture.m_eLayout, picture.m_nWidth, picture.m_nHeight); i < n; ++i)
        p[i] = opaque && i % 4 == 3 ? BYTE(255) : static_cast<BYTE>(random() >> 24);
}

void Resize(benchmark::State& state, PixelLayout layout, Alpha alpha, const ResizeRowKernel* kernel, int factor)
{
    CPictureBuffer sourceBuffer, targetBuffer;
    const Picture source = sourceBuffer.Lay(layout, kWidth, kHeight);
    const Picture target = targetBuffer.Lay(layout, Scaled(kWidth, factor), Scaled(kHeight, factor));
    Randomise(source, alpha);
    CPictureResizer resizer(*kernel);
    resizer.Resize(source, target); // filters and buffers, once
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        resizer.Resize(source, target);
        benchmark::DoNotOptimize(target.m_oPlanes[0].m_pTop);
        benchmark::ClobberMemory();
    }
    const double seconds = Seconds(start, state);
    for (const auto& [traffic, name] : {std::pair{Traffic::Written, "copies"}, std::pair{Traffic::ReadWritten, "rwcopies"}}) {
        const auto copy = CopySeconds().find(CopyKey(layout, factor, traffic));
        if (copy != CopySeconds().end() && copy->second > 0)
            state.counters[name] = seconds / copy->second;
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * PictureBytes(layout, target.m_nWidth, target.m_nHeight)));
}

// memcpy of the bytes a resize writes (or reads and writes), each iteration from and to the
// next of buffer pairs that take 128 MB together, four times the last level cache of the
// machines we measure on.
void ColdCopy(benchmark::State& state, PixelLayout layout, int factor, Traffic traffic)
{
    const std::size_t bytes = CopiedBytes(layout, factor, traffic);
    const std::size_t kPairs = std::max<std::size_t>(2, ((std::size_t(64) << 20) + bytes - 1) / bytes);
    std::vector<BYTE> from(kPairs * bytes, 0x80), to(kPairs * bytes, 0);
    std::size_t next = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::memcpy(to.data() + next * bytes, from.data() + next * bytes, bytes);
        next = (next + 1) % kPairs;
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    CopySeconds()[CopyKey(layout, factor, traffic)] = Seconds(start, state);
    // Every row carries both counters, as the CSV report needs.
    state.counters["copies"] = traffic == Traffic::Written ? 1.0 : 0.0;
    state.counters["rwcopies"] = traffic == Traffic::ReadWritten ? 1.0 : 0.0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void Register()
{
    const struct {
        const char* m_sName;
        PixelLayout m_eLayout;
        Alpha m_eAlpha;
    } layouts[] = {{"BgraOpaque", PixelLayout::Bgra, Alpha::Opaque},
                   {"BgraAnyAlpha", PixelLayout::Bgra, Alpha::Random},
                   {"I420", PixelLayout::Yuv420, Alpha::Opaque}};
    for (const auto& layout : layouts)
        for (int factor : kFactors) {
            const std::string prefix = std::string("Resize") + layout.m_sName + "/" + std::to_string(factor) + "/";
            benchmark::RegisterBenchmark((prefix + "ColdCopy").c_str(), ColdCopy, layout.m_eLayout, factor, Traffic::Written)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((prefix + "ColdCopyReadWritten").c_str(), ColdCopy, layout.m_eLayout, factor,
                                         Traffic::ReadWritten)
                ->Unit(benchmark::kMillisecond);
            for (const ResizeRowKernel& kernel : ResizeRowKernels())
                benchmark::RegisterBenchmark((prefix + kernel.m_sName).c_str(), Resize, layout.m_eLayout, layout.m_eAlpha, &kernel,
                                             factor)
                    ->Unit(benchmark::kMillisecond);
        }
}

} // namespace

int main(int argc, char** argv)
{
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
