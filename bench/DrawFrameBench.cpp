// DrawFrame per mode and size: a 640 x 360 overlay turned by 30 degrees about a
// sub-pixel centre, chroma-keyed, alpha level 128, over a BGRA destination; beside a
// copy of the destination's bytes in the same run.
#include "effects/FusedDrawSwitch.h"
#include "media/Bstr.h"
#include "overlay/VideoOverlay.h"

#include <orbel/MediaLibrary.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

ComPtr<IVideoFrame> Frame(LONG w, LONG h, BYTE shade)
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

void DrawFrame(benchmark::State& state, const char* root)
{
    const LONG w = static_cast<LONG>(state.range(0));
    const LONG h = w * 9 / 16;
    CoInitialize(nullptr);
    OrbelMediaRegisterClasses();
    {
        const auto overlay = ComPtr<CVideoOverlay>::Attach(new CVideoOverlay);
        const std::string document = std::string("<") + root + " centerx='" + std::to_string(w / 2 + 0.3) +
                                     "' centery='" + std::to_string(h / 2 + 0.7) +
                                     "' AlphaTransparency='128'><Rotate Angle='30'/>"
                                     "<ChromokeySetting color='65280' threshold='40'/></" + root + ">";
        overlay->SetXML(Bstr(std::u16string(document.begin(), document.end())).Get());
        const ComPtr<IVideoFrame> destination = Frame(w, h, 40);
        const ComPtr<IVideoFrame> picture = Frame(640, 360, 200);
        for (auto _ : state) {
            overlay->SetTime(1.0);
            overlay->DrawFrame(destination.Get(), picture.Get());
        }
        state.SetItemsProcessed(state.iterations());
    }
    OrbelMediaRevokeClasses();
    CoUninitialize();
}

void DrawFrameOrdinary(benchmark::State& state) { DrawFrame(state, "o"); }
void DrawFrameBgra(benchmark::State& state) { DrawFrame(state, "bgra"); }
// The bgra mode through its separate stages (key into a mask, mask and level onto a copy,
// draw), the form the one-pass draw is held to.
void DrawFrameBgraStages(benchmark::State& state)
{
    VideoOverlay::AllowFusedDraw(false);
    DrawFrame(state, "bgra");
    VideoOverlay::AllowFusedDraw(true);
}

void CopyDestination(benchmark::State& state)
{
    const size_t bytes = static_cast<size_t>(state.range(0)) * (state.range(0) * 9 / 16) * 4;
    std::vector<BYTE> source(bytes, 1), target(bytes);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

} // namespace

BENCHMARK(DrawFrameOrdinary)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawFrameBgra)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawFrameBgraStages)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyDestination)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
