// Overlays drawing on several threads at once, set up as a host sets them up
// (CoInitialize(Ex), OrbelMediaRegisterClasses, the server's class factory), in
// single-threaded apartments of their own or together in the multithreaded apartment,
// draw exactly what one overlay drawing alone draws: every frame is compared byte for
// byte with a render of the same frames on a single thread. The documents use every
// feature: scaling, chroma key, rotation, a move path with a spiral, both transitions,
// the alpha level, in the ordinary and the bgra mode.
//
// The worker threads use no test assertions (GoogleTest is not thread-safe on every
// platform): they record what they got, and the test's thread checks it.
#include "media/Bstr.h"
#include "media/ComPtr.h"
#include "support/ServerLibrary.h"

#include <orbel/MediaLibrary.h>
#include <orbel/VideoOverlay.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr LONG kWidth = 96;
constexpr LONG kHeight = 72;
constexpr LONG kOverlayWidth = 32;
constexpr LONG kOverlayHeight = 24;
constexpr int kFrames = 300;
constexpr double kLength = 8;

// The same animation in both modes. The key colour is pure green (0x0000FF00).
#define ORBEL_STRESS_BODY                                                                                   \
    " StartTime='0' EndTime='8' centerx='48' centery='36' AlphaTransparency='200'>"                         \
    "<Move Path='0 30 36  4 48 36  9 66 36'/>"                                                              \
    "<MovePreset PresetName='Spiral' TimeBegin='1' TimeEnd='7' CurlsCount='3' SpiralRadius='10' FromCenter='0'/>" \
    "<Scale Units='0 0.6  4 1.0  9 0.7'/>"                                                                  \
    "<Rotate Units='0 0  4 180  9 300'/>"                                                                   \
    "<ChromokeySetting color='65280' threshold='60'/>"                                                      \
    "<VideoComposeBegin Time='1' effectid='10'/>"                                                           \
    "<VideoComposeEnd Time='1' effectid='1'/>"

const char* const kDocuments[] = {
    "<overlay" ORBEL_STRESS_BODY "</overlay>",
    "<bgra" ORBEL_STRESS_BODY "</bgra>",
};
const char* const kModes[] = {"ordinary mode", "bgra mode"};

using Picture = std::vector<BYTE>;

// The destination of frame k before drawing: a pattern that moves with k.
Picture Background(int k)
{
    Picture pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (LONG y = 0; y < kHeight; ++y)
        for (LONG x = 0; x < kWidth; ++x) {
            BYTE* p = &pixels[(static_cast<std::size_t>(y) * kWidth + x) * 4];
            p[0] = static_cast<BYTE>(x * 2 + k);
            p[1] = static_cast<BYTE>(y * 3);
            p[2] = static_cast<BYTE>(90 + k);
            p[3] = 255;
        }
    return pixels;
}

// A gradient with a band of the key colour across its middle.
Picture OverlayPicture()
{
    Picture pixels(static_cast<std::size_t>(kOverlayWidth) * kOverlayHeight * 4);
    for (LONG y = 0; y < kOverlayHeight; ++y)
        for (LONG x = 0; x < kOverlayWidth; ++x) {
            BYTE* p = &pixels[(static_cast<std::size_t>(y) * kOverlayWidth + x) * 4];
            const bool key = y >= 9 && y < 15;
            p[0] = key ? 0 : static_cast<BYTE>(x * 8);
            p[1] = key ? 255 : static_cast<BYTE>(y * 10);
            p[2] = key ? 0 : 220;
            p[3] = 255;
        }
    return pixels;
}

// A BGRA frame of the media components holding pixels; null on any failure.
ComPtr<IVideoFrame> NewFrame(LONG w, LONG h, const Picture& pixels)
{
    ComPtr<IVideoFrame> frame;
    if (FAILED(CoCreateInstance(CLSID_CVideoFrame, nullptr, CLSCTX_ALL, IID_IVideoFrame, frame.PutVoid())))
        return nullptr;
    frame->SetColorSpace(CSP_BGRA);
    frame->SetWidth(w);
    frame->SetHeight(h);
    frame->SetStride(0, w * 4);
    BYTE* buffer = nullptr;
    LONG size = 0;
    if (FAILED(frame->AllocateBuffer(static_cast<LONG>(pixels.size()))) || FAILED(frame->GetBuffer(&buffer)) ||
        FAILED(frame->GetBufferSize(&size)) || !buffer || static_cast<std::size_t>(size) != pixels.size())
        return nullptr;
    std::memcpy(buffer, pixels.data(), pixels.size());
    return frame;
}

// What one thread got. Failures of set-up are the first failing step's result.
struct RenderRun {
    HRESULT hrSetUp = E_FAIL;
    const char* sFailedStep = "not run";
    int nDrawn = 0;        // frames whose DrawFrame returned S_OK
    int nDiffering = 0;    // frames that differ from the reference
    int nOverlayShown = 0; // frames that differ from their background
    HRESULT hrRevoke = E_FAIL;
    std::vector<Picture> oFrames; // every frame, when recording
};

// The overlay's class factory from the server library's DllGetClassObject.
HRESULT GetOverlayFactory(ComPtr<IClassFactory>& factory)
{
    const auto getClassObject = ServerLibrary::Overlay().pGetClassObject;
    return getClassObject ? getClassObject(CLSID_CVideoOverlay, IID_IClassFactory, factory.PutVoid()) : E_FAIL;
}

// Draws kFrames frames of the document on the calling thread as a host does: in a
// single-threaded apartment of its own (model COINIT_APARTMENTTHREADED) or in the
// multithreaded apartment, whose threads share one registration of the media classes
// and so their class objects. Compares each frame with reference[k] when reference is
// given, else records it.
void Draw(const char* document, DWORD model, const std::vector<Picture>* reference, RenderRun& run)
{
    CoInitializeEx(nullptr, model);
    // In the multithreaded apartment only the first thread's call registers.
    const HRESULT registered = model == COINIT_APARTMENTTHREADED ? S_OK : S_FALSE;
    const auto step = [&run](HRESULT hr, const char* name) {
        run.hrSetUp = hr;
        run.sFailedStep = name;
        return SUCCEEDED(hr);
    };
    const std::string text(document);
    {
        ComPtr<IClassFactory> factory;
        ComPtr<IVideoOverlay> overlay;
        ComPtr<IVideoFrame> overlayFrame;
        const HRESULT hrRegister = OrbelMediaRegisterClasses();
        if (step(hrRegister == S_OK || hrRegister == registered ? S_OK : E_FAIL, "OrbelMediaRegisterClasses") &&
            step(GetOverlayFactory(factory), "DllGetClassObject") &&
            step(factory->CreateInstance(nullptr, IID_IVideoOverlay, overlay.PutVoid()), "CreateInstance") &&
            step(overlay->SetXML(Bstr(std::u16string(text.begin(), text.end())).Get()) == S_OK ? S_OK : E_FAIL,
                 "SetXML gives S_OK") &&
            step((overlayFrame = NewFrame(kOverlayWidth, kOverlayHeight, OverlayPicture())) ? S_OK : E_FAIL,
                 "the overlay frame")) {
            run.sFailedStep = "";
            for (int k = 0; k < kFrames; ++k) {
                const Picture background = Background(k);
                ComPtr<IVideoFrame> destination = NewFrame(kWidth, kHeight, background);
                if (!destination)
                    continue;
                overlay->SetTime(kLength * k / kFrames);
                if (overlay->DrawFrame(destination.Get(), overlayFrame.Get()) != S_OK)
                    continue;
                ++run.nDrawn;
                BYTE* buffer = nullptr;
                destination->GetBuffer(&buffer);
                const Picture drawn(buffer, buffer + background.size());
                run.nOverlayShown += drawn != background;
                if (reference)
                    run.nDiffering += k >= static_cast<int>(reference->size()) || drawn != (*reference)[k];
                else
                    run.oFrames.push_back(drawn);
            }
        }
    }
    run.hrRevoke = OrbelMediaRevokeClasses();
    CoUninitialize();
}

void ExpectDrewEverything(const RenderRun& run, const char* what)
{
    EXPECT_EQ(run.hrSetUp, S_OK) << what << ": " << run.sFailedStep << " failed, 0x" << std::hex
                                 << static_cast<std::uint32_t>(run.hrSetUp);
    EXPECT_EQ(run.nDrawn, kFrames) << what;
    EXPECT_EQ(run.hrRevoke, S_OK) << what;
}

struct StressCase {
    int nThreads;
    DWORD nModel;
};

std::string CaseName(const ::testing::TestParamInfo<StressCase>& info)
{
    return std::to_string(info.param.nThreads) +
           (info.param.nModel == COINIT_APARTMENTTHREADED ? "SingleThreadedApartments" : "InTheMultithreadedApartment");
}

class ThreadStress : public ::testing::TestWithParam<StressCase> {
protected:
    static void SetUpTestSuite()
    {
        // The reference: each document drawn alone, on one thread of its own.
        for (int d = 0; d < 2; ++d) {
            std::thread thread([d] { Draw(kDocuments[d], COINIT_APARTMENTTHREADED, nullptr, s_oReference[d]); });
            thread.join();
        }
    }
    static void TearDownTestSuite()
    {
        for (RenderRun& run : s_oReference)
            run = RenderRun();
    }

    static RenderRun s_oReference[2];
};

RenderRun ThreadStress::s_oReference[2];

} // namespace

TEST_P(ThreadStress, OverlaysOnThreadsDrawWhatOneDrawsAlone)
{
    for (int d = 0; d < 2; ++d) {
        SCOPED_TRACE(kModes[d]);
        ExpectDrewEverything(s_oReference[d], "the reference");
        // A reference in which nothing shows would let every render pass.
        EXPECT_GT(s_oReference[d].nOverlayShown, kFrames / 2) << "the overlay shows in most frames";
        ASSERT_EQ(s_oReference[d].oFrames.size(), static_cast<std::size_t>(kFrames));
    }

    const int threadCount = GetParam().nThreads;
    std::vector<RenderRun> runs(static_cast<std::size_t>(threadCount));
    std::vector<std::thread> threads;
    std::atomic<int> waiting{threadCount};
    for (int i = 0; i < threadCount; ++i)
        threads.emplace_back([&, i] {
            // Every thread starts once all exist, so that their work overlaps.
            --waiting;
            while (waiting > 0)
                std::this_thread::yield();
            Draw(kDocuments[i % 2], GetParam().nModel, &s_oReference[i % 2].oFrames, runs[static_cast<std::size_t>(i)]);
        });
    for (std::thread& thread : threads)
        thread.join();

    for (int i = 0; i < threadCount; ++i) {
        const RenderRun& run = runs[static_cast<std::size_t>(i)];
        SCOPED_TRACE(testing::Message() << "thread " << i << ", " << kModes[i % 2]);
        ExpectDrewEverything(run, "a thread");
        EXPECT_EQ(run.nDiffering, 0) << "frames that differ from the single-threaded render";
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, ThreadStress,
                         ::testing::Values(StressCase{2, COINIT_APARTMENTTHREADED},
                                           StressCase{4, COINIT_APARTMENTTHREADED},
                                           StressCase{8, COINIT_APARTMENTTHREADED},
                                           StressCase{2, COINIT_MULTITHREADED},
                                           StressCase{4, COINIT_MULTITHREADED},
                                           StressCase{8, COINIT_MULTITHREADED}),
                         CaseName);
