// DrawFrame per mode, destination code and size: a 640 x 360 overlay (or a 1280 x 720 one
// scaled by 0.5) turned by 30 degrees about a sub-pixel centre, chroma-keyed, alpha level
// 128, over a BGRA or I420 destination; N objects drawing on N threads; beside a cold copy
// of the destination's bytes in the same run. Each figure also reports the minor page
// faults of a frame (of one thread, averaged over the threads), which the buffer pools keep
// near zero once the first frames have run.
//
// In the thread figures every thread has its own object, destination and overlay frame, made
// and drawn three times before the threads start timing together, so that neither making
// frames nor filling the pools falls in the timed frames.
//
// Names: Draw/MODE/CODE/WIDTH/SCALED, MODE o or bgra, CODE bgra or i420, SCALED 0 or 1;
// Threads/MODE/1920/real_time/threads:N; Cold/WIDTH; Stages/WIDTH, bgra mode through its
// separate stages (key into a mask, mask and level onto a copy, draw), the form the one-pass
// draw is held to; Place/1920, the plain placement the GStreamer element is measured with;
// PlaceRendered/1920, the same into a background written anew before each draw.
#include "effects/FusedDrawSwitch.h"
#include "media/Bstr.h"
#include "overlay/VideoOverlay.h"

#include <orbel/MediaLibrary.h>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The pattern FilterChainBench draws too: B, G, R, A bytes; every third pixel full green.
ComPtr<IVideoFrame> BgraFrame(LONG w, LONG h, BYTE shade)
{
    ComPtr<IVideoFrame> frame;
    CoCreateInstance(CLSID_CVideoFrame, nullptr, CLSCTX_ALL, IID_IVideoFrame, frame.PutVoid());
    frame->SetColorSpace(CSP_BGRA);
    frame->SetWidth(w);
    frame->SetHeight(h);
    frame->AllocateBuffer(w * h * 4);
    BYTE* pixels = nullptr;
    frame->GetBuffer(&pixels);
    for (LONG i = 0; i < w * h; ++i) {
        pixels[i * 4] = static_cast<BYTE>(i * 7 + shade);
        pixels[i * 4 + 1] = static_cast<BYTE>(i % 3 == 0 ? 255 : shade);
        pixels[i * 4 + 2] = static_cast<BYTE>(i >> 5);
        pixels[i * 4 + 3] = 255;
    }
    return frame;
}

// An I420 frame (even sides) whose planes carry FilterChainBench's I420 pattern.
ComPtr<IVideoFrame> I420Frame(LONG w, LONG h, BYTE shade)
{
    ComPtr<IVideoFrame> frame;
    CoCreateInstance(CLSID_CVideoFrame, nullptr, CLSCTX_ALL, IID_IVideoFrame, frame.PutVoid());
    frame->SetColorSpace(CSP_I420);
    frame->SetWidth(w);
    frame->SetHeight(h);
    frame->AllocateBuffer(w * h * 3 / 2);
    BYTE* luma = nullptr;
    frame->GetBuffer(&luma);
    for (LONG i = 0; i < w * h; ++i)
        luma[i] = static_cast<BYTE>(16 + (i * 7 + shade) % 220);
    BYTE* chroma = luma + w * h;
    for (LONG i = 0; i < w * h / 2; ++i)
        chroma[i] = static_cast<BYTE>(96 + (i >> 4) % 64);
    return frame;
}

long MinorFaults() noexcept
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// The same text as scripts/bench gives the GStreamer element.
constexpr const char* kPlacementDocument =
    "<overlay AlphaTransparency='255'><Move Path='0 960 540 100000 960 540'/></overlay>";

// One object's draws of one scene, timed by the caller's state.
void Draw(benchmark::State& state, const char* root, bool bI420, LONG w, bool bScaled)
{
    const LONG h = w * 9 / 16;
    // Each thread is an apartment of its own, with its own registration of the classes.
    CoInitialize(nullptr);
    OrbelMediaRegisterClasses();
    {
        const auto overlay = ComPtr<CVideoOverlay>::Attach(new CVideoOverlay);
        const std::string document = std::string("<") + root + " centerx='" + std::to_string(w / 2 + 0.3) +
                                     "' centery='" + std::to_string(h / 2 + 0.7) +
                                     "' AlphaTransparency='128'><Rotate Angle='30'/>" +
                                     (bScaled ? "<Scale Units='0 0.5 100 0.5'/>" : "") +
                                     "<ChromokeySetting color='65280' threshold='40'/></" + root + ">";
        overlay->SetXML(Bstr(std::u16string(document.begin(), document.end())).Get());
        const ComPtr<IVideoFrame> destination = bI420 ? I420Frame(w, h, 40) : BgraFrame(w, h, 40);
        const ComPtr<IVideoFrame> picture = bScaled ? BgraFrame(1280, 720, 200) : BgraFrame(640, 360, 200);
        // The first frames fill the pools; the faults counted are those of the steady state.
        for (int i = 0; i < 3; ++i) {
            overlay->SetTime(1.0);
            overlay->DrawFrame(destination.Get(), picture.Get());
        }
        const long faults = MinorFaults();
        for (auto _ : state) {
            overlay->SetTime(1.0);
            overlay->DrawFrame(destination.Get(), picture.Get());
        }
        const double frames = static_cast<double>(state.iterations());
        state.counters["faults"] =
            benchmark::Counter(frames > 0 ? static_cast<double>(MinorFaults() - faults) / frames : 0,
                               benchmark::Counter::kAvgThreads);
        state.SetItemsProcessed(state.iterations());
    }
    OrbelMediaRevokeClasses();
    CoUninitialize();
}

// The plain placement the host plugins' bench draws: an opaque 640 x 360 BGRA overlay,
// unscaled, unturned and unkeyed, its centre at the middle of a 1080p BGRA destination.
// Made inside a COM session of the caller's.
struct Placement {
    ComPtr<CVideoOverlay> m_pOverlay = ComPtr<CVideoOverlay>::Attach(new CVideoOverlay);
    ComPtr<IVideoFrame> m_pDestination = BgraFrame(1920, 1080, 40);
    ComPtr<IVideoFrame> m_pPicture = BgraFrame(640, 360, 200);

    Placement()
    {
        const std::string document = kPlacementDocument;
        m_pOverlay->SetXML(Bstr(std::u16string(document.begin(), document.end())).Get());
    }
    void Draw() const
    {
        m_pOverlay->SetTime(1.0);
        m_pOverlay->DrawFrame(m_pDestination.Get(), m_pPicture.Get());
    }
};

// The placement drawn again and again into the same destination.
void Place(benchmark::State& state)
{
    CoInitialize(nullptr);
    OrbelMediaRegisterClasses();
    {
        const Placement placement;
        for (int i = 0; i < 3; ++i)
            placement.Draw();
        for (auto _ : state)
            placement.Draw();
        state.SetItemsProcessed(state.iterations());
    }
    OrbelMediaRevokeClasses();
    CoUninitialize();
}

// The same placement into a background a source has just rendered, as in a pipeline: before
// each draw (untimed) the whole destination is written anew, row by row, as a source
// renders it.
void PlaceRendered(benchmark::State& state)
{
    CoInitialize(nullptr);
    OrbelMediaRegisterClasses();
    {
        const Placement placement;
        BYTE* pixels = nullptr;
        placement.m_pDestination->GetBuffer(&pixels);
        BYTE shade = 0;
        for (auto _ : state) {
            state.PauseTiming();
            // Row by row, as a source renders: stores that go through the caches.
            for (LONG row = 0; row < 1080; ++row)
                std::memset(pixels + static_cast<std::size_t>(row) * 1920 * 4, shade, std::size_t{1920} * 4);
            ++shade;
            benchmark::ClobberMemory();
            state.ResumeTiming();
            placement.Draw();
        }
        state.SetItemsProcessed(state.iterations());
    }
    OrbelMediaRevokeClasses();
    CoUninitialize();
}

// A copy of the destination's BGRA bytes from memory no cache holds: each copy takes the
// next of enough pairs to pass 256 MiB.
void ColdCopy(benchmark::State& state, LONG w)
{
    const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(w * 9 / 16) * 4;
    const std::size_t pairs = (std::size_t{256} << 20) / (2 * bytes) + 1;
    std::vector<std::uint8_t> from(pairs * bytes, 1), to(pairs * bytes, 0);
    std::size_t next = 0;
    for (auto _ : state) {
        std::memcpy(to.data() + next * bytes, from.data() + next * bytes, bytes);
        next = (next + 1) % pairs;
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void Register()
{
    const LONG widths[] = {1280, 1920, 3840};
    for (const char* mode : {"o", "bgra"})
        for (const char* code : {"bgra", "i420"})
            for (LONG w : widths)
                for (int scaled = 0; scaled < 2; ++scaled) {
                    const std::string name = std::string("Draw/") + mode + "/" + code + "/" + std::to_string(w) +
                                             "/" + std::to_string(scaled);
                    const bool bI420 = code[0] == 'i';
                    benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
                        Draw(state, mode, bI420, w, scaled != 0);
                    })->Unit(benchmark::kMillisecond);
                }
    for (const char* mode : {"o", "bgra"})
        benchmark::RegisterBenchmark((std::string("Threads/") + mode + "/1920").c_str(),
                                     [=](benchmark::State& state) { Draw(state, mode, false, 1920, false); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Threads(1)
            ->Threads(2)
            ->Threads(4);
    for (LONG w : {1920, 3840})
        benchmark::RegisterBenchmark(("Stages/" + std::to_string(w)).c_str(), [=](benchmark::State& state) {
            VideoOverlay::AllowFusedDraw(false);
            Draw(state, "bgra", false, w, false);
            VideoOverlay::AllowFusedDraw(true);
        })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Place/1920", Place)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PlaceRendered/1920", PlaceRendered)->Unit(benchmark::kMillisecond);
    for (LONG w : widths)
        benchmark::RegisterBenchmark(("Cold/" + std::to_string(w)).c_str(),
                                     [=](benchmark::State& state) { ColdCopy(state, w); })
            ->Unit(benchmark::kMillisecond);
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
