// The frei0r mixer's per-frame cost at 1920 x 1080 RGBA: a whole f0r_update2 (the host's
// pictures copied into the media frames with red and blue exchanged, SetTime, DrawFrame,
// the result copied out), beside its three exchanging copies alone and three plain copies
// of the same bytes, in the same run. The overlay: the whole-picture input at half its
// size, turned by 30 degrees, red keyed out, alpha level 128.
//
// Names: Frei0r/Update/MODE (MODE o or bgra), Frei0r/SwapCopies, Frei0r/Memcpy.
#include "RgbaRows.h"

extern "C" {
#include <frei0r.h>
}

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Times a plugin through its real C entry points, loaded at run time, against two baselines that
// call no plugin. Update writes an XML document to a temporary file, hands its path to a new
// instance, warms that up and then measures one update a pass. All three benchmarks read the same
// two Pattern pictures and allocate their buffers before the timed loop, so their times can be
// compared directly.
constexpr unsigned kWidth = 1920;
constexpr unsigned kHeight = 1080;
constexpr size_t kBytes = static_cast<size_t>(kWidth) * kHeight * 4;

// Fills tightly packed pixels whose values wrap at 256 by the cast. Byte 0 steps once in 32
// pixels; byte 1 is 255 at every third pixel, which gives vertical stripes because 1920 is a
// multiple of 3.
std::vector<uint8_t> Pattern(uint8_t shade)
{
    std::vector<uint8_t> pixels(kBytes);
    for (size_t i = 0; i < kBytes / 4; ++i) {
        pixels[i * 4] = static_cast<uint8_t>(i >> 5);
        pixels[i * 4 + 1] = static_cast<uint8_t>(i % 3 == 0 ? 255 : shade);
        pixels[i * 4 + 2] = static_cast<uint8_t>(i * 7 + shade);
        pixels[i * 4 + 3] = 255;
    }
    return pixels;
}

void Update(benchmark::State& state)
{
    void* plugin = dlopen(ORBEL_FREI0R_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    if (!plugin) {
        state.SkipWithError("the plugin does not load");
        return;
    }
    // decltype takes the signature from frei0r.h without evaluating the name, so the benchmark
    // needs no link to the plugin.
    const auto construct = reinterpret_cast<decltype(&f0r_construct)>(dlsym(plugin, "f0r_construct"));
    const auto destruct = reinterpret_cast<decltype(&f0r_destruct)>(dlsym(plugin, "f0r_destruct"));
    const auto set = reinterpret_cast<decltype(&f0r_set_param_value)>(dlsym(plugin, "f0r_set_param_value"));
    const auto update = reinterpret_cast<decltype(&f0r_update2)>(dlsym(plugin, "f0r_update2"));
    const bool bgra = state.range(0) != 0;
    // The flag becomes 0 or 1 in the name, so the two modes write separate files.
    const std::string path = "/tmp/orbel-frei0r-bench-" + std::to_string(bgra) + ".xml";
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fprintf(file,
                     "<%s AlphaTransparency='128'><ChromokeySetting color='255' threshold='40'/>"
                     "<Scale Units='0 0.5 100 0.5'/><Rotate Units='0 30 100 30'/>"
                     "<Move Path='0 960.25 540.5 100 960.25 540.5'/></%s>",
                     bgra ? "bgra" : "overlay", bgra ? "bgra" : "overlay");
        // Closing flushes the text to disk, which must happen before the plugin is given the path.
        std::fclose(file);
    }
    const auto background = Pattern(40);
    const auto overlay = Pattern(200);
    std::vector<uint8_t> out(kBytes);
    f0r_instance_t instance = construct(kWidth, kHeight);
    f0r_param_string document = const_cast<char*>(path.c_str());
    set(instance, &document, 0);
    const auto frame = [&](double t) {
        update(instance, t, reinterpret_cast<const uint32_t*>(background.data()),
               reinterpret_cast<const uint32_t*>(overlay.data()), nullptr, reinterpret_cast<uint32_t*>(out.data()));
    };
    // Three unmeasured frames at 0, 0.04 and 0.08 keep first-use work out of the timing.
    for (int i = 0; i < 3; ++i)
        frame(i * 0.04);
    double t = 0;
    for (auto _ : state) {
        // The step comes before the call, so the first measured frame is at 0.04.
        frame(t += 0.04);
        benchmark::DoNotOptimize(out.data());
    }
    destruct(instance);
    std::remove(path.c_str());
}

void SwapCopies(benchmark::State& state)
{
    const auto a = Pattern(40), b = Pattern(200);
    std::vector<uint8_t> frameA(kBytes), frameB(kBytes), out(kBytes);
    for (auto _ : state) {
        CopySwappingRedBlue(a.data(), frameA.data(), kBytes / 4);
        CopySwappingRedBlue(b.data(), frameB.data(), kBytes / 4);
        CopySwappingRedBlue(frameA.data(), out.data(), kBytes / 4);
        benchmark::DoNotOptimize(out.data());
    }
}

void Memcpy(benchmark::State& state)
{
    const auto a = Pattern(40), b = Pattern(200);
    std::vector<uint8_t> frameA(kBytes), frameB(kBytes), out(kBytes);
    for (auto _ : state) {
        std::memcpy(frameA.data(), a.data(), kBytes);
        std::memcpy(frameB.data(), b.data(), kBytes);
        std::memcpy(out.data(), frameA.data(), kBytes);
        benchmark::DoNotOptimize(out.data());
    }
}

} // namespace

BENCHMARK(Update)->Name("Frei0r/Update")->ArgName("bgra")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SwapCopies)->Name("Frei0r/SwapCopies")->Unit(benchmark::kMillisecond);
BENCHMARK(Memcpy)->Name("Frei0r/Memcpy")->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
