// Ordinary mode's DrawFrame on BGRA and I420 destinations at 1080p and 4K, on the
// overlay's box and through the whole-frame reference form, in one run: the scene of
// DrawFrameBench (a 640 x 360 overlay turned by 30 degrees about a sub-pixel centre,
// chroma-keyed, alpha level 128).
#include "media/Bstr.h"
#include "overlay/VideoOverlay.h"

#include <orbel/MediaLibrary.h>

#include <benchmark/benchmark.h>

#include <string>

// Chooses the whole-frame reference form.
class CWholeFramePipeline {
public:
    static void Use(CVideoOverlay& oOverlay, bool bWholeFrame) { oOverlay.m_bWholeFrame = bWholeFrame; }
};

namespace {

// Builds a frame filled with a repeatable byte pattern, so that runs compare like with like.
// Creation goes through COM, so the calling thread must already be initialised and the media
// classes registered.
ComPtr<IVideoFrame> Frame(LONG nCode, LONG w, LONG h, BYTE nShade)
{
    ComPtr<IVideoFrame> pFrame;
    CoCreateInstance(CLSID_CVideoFrame, nullptr, CLSCTX_ALL, IID_IVideoFrame, pFrame.PutVoid());
    pFrame->SetColorSpace(nCode);
    pFrame->SetWidth(w);
    pFrame->SetHeight(h);
    // The count assumes rows without padding: at 1920 x 1080, 3,110,400 bytes for I420 and
    // 8,294,400 for BGRA.
    const LONG nBytes = nCode == CSP_I420 ? w * h * 3 / 2 : w * h * 4;
    pFrame->AllocateBuffer(nBytes);
    BYTE* pPixels = nullptr;
    pFrame->GetBuffer(&pPixels);
    // I420 bytes stay between 40 and 199. BGRA bytes wrap at 256, and each fourth one, the alpha,
    // is 255, so the picture starts out opaque.
    for (LONG i = 0; i < nBytes; ++i)
        pPixels[i] = nCode == CSP_I420 ? static_cast<BYTE>(40 + (i * 7 + nShade) % 160)
                     : i % 4 == 3      ? 255
                                       : static_cast<BYTE>(i * 7 + nShade);
    return pFrame;
}

void DrawOrdinary(benchmark::State& state, LONG nCode, bool bWholeFrame)
{
    const LONG w = static_cast<LONG>(state.range(0));
    // The benchmark argument is the width: 1920 gives 1080 rows and 3840 gives 2160.
    const LONG h = w * 9 / 16;
    CoInitialize(nullptr);
    // Must follow CoInitialize, since registration belongs to the calling thread's apartment and
    // fails outside one.
    OrbelMediaRegisterClasses();
    {
        // The enclosing block releases the overlay and both frames before the classes are revoked
        // and COM is shut down below.
        const auto pOverlay = ComPtr<CVideoOverlay>::Attach(new CVideoOverlay);
        CWholeFramePipeline::Use(*pOverlay.Get(), bWholeFrame);
        // The integer halves plus a fraction keep the centre off the pixel grid: 960.3 and 540.7
        // at 1080p.
        const std::string sDocument = "<o centerx='" + std::to_string(w / 2 + 0.3) + "' centery='" +
                                      std::to_string(h / 2 + 0.7) +
                                      "' AlphaTransparency='128'><Rotate Angle='30'/>"
                                      "<ChromokeySetting color='65280' threshold='40'/></o>";
        // Widening char by char is enough because the document is plain ASCII.
        pOverlay->SetXML(Bstr(std::u16string(sDocument.begin(), sDocument.end())).Get());
        const ComPtr<IVideoFrame> pDestination = Frame(nCode, w, h, 40);
        const ComPtr<IVideoFrame> pPicture = Frame(CSP_BGRA, 640, 360, 200);
        // Setup stays outside the timed loop. The destination is not refilled between iterations,
        // so each draw starts from what the last one left.
        for (auto _ : state) {
            pOverlay->SetTime(1.0);
            pOverlay->DrawFrame(pDestination.Get(), pPicture.Get());
        }
        // One item is one drawn frame, so the reported item rate reads as frames per second.
        state.SetItemsProcessed(state.iterations());
    }
    OrbelMediaRevokeClasses();
    CoUninitialize();
}

void OrdinaryBoxBgra(benchmark::State& state) { DrawOrdinary(state, CSP_BGRA, false); }
void OrdinaryWholeBgra(benchmark::State& state) { DrawOrdinary(state, CSP_BGRA, true); }
void OrdinaryBoxI420(benchmark::State& state) { DrawOrdinary(state, CSP_I420, false); }
void OrdinaryWholeI420(benchmark::State& state) { DrawOrdinary(state, CSP_I420, true); }

} // namespace

BENCHMARK(OrdinaryBoxBgra)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);
BENCHMARK(OrdinaryWholeBgra)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);
BENCHMARK(OrdinaryBoxI420)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);
BENCHMARK(OrdinaryWholeI420)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
