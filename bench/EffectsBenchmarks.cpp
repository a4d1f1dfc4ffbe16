// The effects processor's hot loops on 1080p BGRA frames, each beside a plain copy of the
// same bytes measured in the same run: the chroma key (kernel alone and through the
// processor), a dissolve and a wipe (drawing alone and through the processor).
#include <benchmark/benchmark.h>

#include <orbel/MediaLibrary.h>

#include "convert/Picture.h"
#include "effects/SourcePicture.h"
#include "effects/TransitionCatalogue.h"
#include "effects/TransitionRenderer.h"
#include "frame/FrameView.h"
#include "pixels/ChromaKeyRow.h"
#include "pixels/TransitionRows.h"

#include <media/Bstr.h>
#include <media/ComPtr.h>
#include <media/Variant.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr LONG kWidth = 1920;
constexpr LONG kHeight = 1080;
constexpr std::size_t kBytes = 4 * std::size_t(kWidth) * kHeight;

// A green screen, unevenly lit, with a subject: an ellipse of warm colours in the middle
// (noise, so that nothing is predictable), and a darker rim that falls into the soft band.
void FillGreenScreen(BYTE* pixels)
{
    std::mt19937 random(1);
    for (LONG y = 0; y < kHeight; ++y)
        for (LONG x = 0; x < kWidth; ++x) {
            BYTE* p = pixels + 4 * (std::size_t(y) * kWidth + x);
            const double dx = (x - kWidth / 2) / 500.0, dy = (y - kHeight / 2) / 400.0;
            const double r = dx * dx + dy * dy;
            const int light = int(random() % 16) - 8;
            if (r < 1) {
                p[2] = BYTE(120 + random() % 136);
                p[1] = BYTE(40 + random() % 120);
                p[0] = BYTE(20 + random() % 140);
            } else {
                const int g = r < 1.02 ? 160 : 220; // a darker, partly keyed rim
                p[0] = BYTE(30 + light), p[1] = BYTE(g + light), p[2] = BYTE(30 + light);
            }
            p[3] = 255;
        }
}

ComPtr<IVideoFrame> NewFrame()
{
    ComPtr<IVideoFrame> frame;
    CoCreateInstance(CLSID_CVideoFrame, nullptr, CLSCTX_ALL, IID_IVideoFrame, frame.PutVoid());
    frame->SetColorSpace(CSP_BGRA);
    frame->SetWidth(kWidth);
    frame->SetHeight(kHeight);
    frame->AllocateBuffer(static_cast<LONG>(kBytes));
    return frame;
}

BYTE* Pixels(IVideoFrame* frame)
{
    BYTE* buffer = nullptr;
    frame->GetBuffer(&buffer);
    return buffer;
}

ComPtr<IVideoFrame> RandomFrame(unsigned seed)
{
    ComPtr<IVideoFrame> frame = NewFrame();
    std::mt19937 random(seed);
    BYTE* p = Pixels(frame.Get());
    for (std::size_t i = 0; i < kBytes; ++i)
        p[i] = BYTE(random());
    return frame;
}

void SetBytes(benchmark::State& state) { state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes)); }

void BM_Memcpy1080p(benchmark::State& state)
{
    std::vector<BYTE> from(kBytes, 1), to(kBytes, 2);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kBytes);
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(BM_Memcpy1080p)->Unit(benchmark::kMicrosecond);

void BM_ChromaKeyKernel1080p(benchmark::State& state)
{
    std::vector<BYTE> from(kBytes), to(kBytes);
    FillGreenScreen(from.data());
    const ChromaKey key = MakeChromaKey(30 | (220 << 8) | (30 << 16), 30, true);
    const auto kernels = ChromaKeyRowKernels();
    if (static_cast<std::size_t>(state.range(0)) >= kernels.size()) {
        state.SkipWithError("no such kernel on this processor");
        return;
    }
    const ChromaKeyRowFunction kernel = kernels[static_cast<std::size_t>(state.range(0))].m_pKey;
    state.SetLabel(kernels[static_cast<std::size_t>(state.range(0))].m_sName);
    const std::size_t row = 4 * std::size_t(kWidth);
    for (auto _ : state) {
        for (LONG y = 0; y < kHeight; ++y)
            kernel(key, {from.data() + y * row, row}, {to.data() + (kHeight - 1 - y) * row, row});
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
// Each kernel of the table: reference, SSE2, AVX2 where the processor has it.
BENCHMARK(BM_ChromaKeyKernel1080p)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The full call sequence of one drawn frame, its output frame made new each time.
void RunProcessor(benchmark::State& state, const std::u16string& description, double time, IVideoFrame* overlay,
                  IVideoFrame* from, IVideoFrame* to)
{
    ComPtr<IImageEffects> effects;
    CoCreateInstance(CLSID_CImageEffects, nullptr, CLSCTX_ALL, IID_IImageEffects, effects.PutVoid());
    Bstr text(description);
    VARIANT_BOOL accepted = VARIANT_FALSE;
    effects->LoadEffect(text.Get(), &accepted);
    effects->SetEffectTime(time);
    for (auto _ : state) {
        IVideoFrame* inputs[3] = {overlay, from, to};
        for (LONG i = 0; i < 3; ++i) {
            Variant source;
            source.SetUnknown(inputs[i]);
            effects->SetSource(i, *source.Get());
        }
        VARIANT_BOOL made = VARIANT_FALSE;
        effects->Process(&made);
        Variant result;
        effects->GetResult(0, result.Get());
        if (!made)
            state.SkipWithError("no output");
    }
    SetBytes(state);
}

void BM_ChromaKeyProcessor1080p(benchmark::State& state)
{
    ComPtr<IVideoFrame> screen = NewFrame();
    FillGreenScreen(Pixels(screen.Get()));
    RunProcessor(state,
                 u"<ImageTransform-EffectChromoKeyLevel color=\"2022430\" threshold=\"30\" composealpha=\"1\" >"
                 u"</ImageTransform-EffectChromoKeyLevel>",
                 0, screen.Get(), nullptr, nullptr);
}
BENCHMARK(BM_ChromaKeyProcessor1080p)->Unit(benchmark::kMicrosecond);

// Drawing alone, into one output frame made before the loop: kind 26 is the dissolve, 2
// the wipe to the left.
void BM_TransitionDraw1080p(benchmark::State& state)
{
    ComPtr<IVideoFrame> from = RandomFrame(2), to = RandomFrame(3), output = NewFrame();
    FrameView fromView, toView, outView;
    FrameView::Read(from.Get(), fromView);
    FrameView::Read(to.Get(), toView);
    FrameView::Read(output.Get(), outView);
    CSourcePicture first, second;
    first.Conform(PictureOf(fromView), kWidth, kHeight);
    second.Conform(PictureOf(toView), kWidth, kHeight);
    CTransitionScratch scratch;
    const TransitionKind& kind = *FindTransition(static_cast<int32_t>(state.range(0)));
    state.SetLabel(kind.m_sName);
    for (auto _ : state) {
        RenderTransition(kind, CTransitionCanvas(first, second, outView, 0.37, scratch));
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(BM_TransitionDraw1080p)->Arg(26)->Arg(2)->Arg(1)->Unit(benchmark::kMicrosecond);
// The soft edges, shapes, motions and filters, one of each kind's family and direction.
BENCHMARK(BM_TransitionDraw1080p)
    ->Name("BM_TransitionEdgesShapesMotion1080p")
    ->Args({6})->Args({8})->Args({10})->Args({11})->Args({15})->Args({16})->Args({18})->Args({20})->Args({21})
    ->Args({22})->Args({23})->Args({24})->Args({25})->Args({27})->Args({36})->Args({42})->Args({43})->Args({44})
    ->Args({47})->Args({49})->Args({51})->Args({53})->Args({55})->Args({57})
    ->Unit(benchmark::kMicrosecond);

// One 1080p row mixed by each transition kernel set, per-pixel weights (all mixed, none
// 0 or 256, as inside a soft edge) and uniform: the arithmetic alone, the rows in cache.
// Arguments: the set's index in TransitionRowKernelSets(), uniform (1) or not (0).
void BM_TransitionMixRow(benchmark::State& state)
{
    const std::span<const TransitionRowKernels> sets = TransitionRowKernelSets();
    const std::size_t index = static_cast<std::size_t>(state.range(0));
    if (index >= sets.size()) {
        state.SkipWithError("this processor lacks the set");
        return;
    }
    const TransitionRowKernels& set = sets[index];
    const bool uniform = state.range(1) != 0;
    state.SetLabel(std::string(set.m_sName) + (uniform ? " uniform" : " per pixel"));
    std::mt19937 random(7);
    std::vector<BYTE> a(4 * kWidth), b(4 * kWidth), out(4 * kWidth);
    std::vector<uint16_t> weights(kWidth);
    for (BYTE& v : a)
        v = BYTE(random());
    for (BYTE& v : b)
        v = BYTE(random());
    for (uint16_t& w : weights)
        w = uint16_t(1 + random() % 255);
    for (auto _ : state) {
        if (uniform)
            set.m_pMixUniform(a, b, 77, out);
        else
            set.m_pMix(a, b, weights, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 4 * kWidth);
}
BENCHMARK(BM_TransitionMixRow)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kNanosecond);

void BM_TransitionProcessor1080p(benchmark::State& state)
{
    ComPtr<IVideoFrame> from = RandomFrame(2), to = RandomFrame(3);
    const int effect = static_cast<int>(state.range(0));
    state.SetLabel(FindTransition(effect)->m_sName);
    RunProcessor(state, u"<VideoCompose Time=\"1.000000\" effectid=\"" + std::u16string(effect == 2 ? u"2" : u"26") +
                            u"\" AudioEffectID=\"0\" />",
                 0.37, from.Get(), from.Get(), to.Get());
}
BENCHMARK(BM_TransitionProcessor1080p)->Arg(26)->Arg(2)->Unit(benchmark::kMicrosecond);

// Every kind's drawing alone at progress 0.1, 0.37 and 0.8, as many kinds take other paths
// early and late; arguments: the kind's number and the index into the progress values.
// One kind: --benchmark_filter='BM_TransitionKind1080p/13/'.
void BM_TransitionKind1080p(benchmark::State& state)
{
    static constexpr double kProgress[] = {0.1, 0.37, 0.8};
    ComPtr<IVideoFrame> from = RandomFrame(2), to = RandomFrame(3), output = NewFrame();
    FrameView fromView, toView, outView;
    FrameView::Read(from.Get(), fromView);
    FrameView::Read(to.Get(), toView);
    FrameView::Read(output.Get(), outView);
    CSourcePicture first, second;
    first.Conform(PictureOf(fromView), kWidth, kHeight);
    second.Conform(PictureOf(toView), kWidth, kHeight);
    CTransitionScratch scratch;
    const TransitionKind& kind = *FindTransition(static_cast<int32_t>(state.range(0)));
    const double progress = kProgress[state.range(1)];
    state.SetLabel(std::string(kind.m_sName) + " at " + std::to_string(progress).substr(0, 4));
    for (auto _ : state) {
        RenderTransition(kind, CTransitionCanvas(first, second, outView, progress, scratch));
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(BM_TransitionKind1080p)
    ->ArgsProduct({benchmark::CreateDenseRange(1, static_cast<int64_t>(TransitionCatalogue().size()) - 1, 1), {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    CoInitialize(nullptr);
    OrbelMediaRegisterClasses();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    OrbelMediaRevokeClasses();
    CoUninitialize();
    return 0;
}
