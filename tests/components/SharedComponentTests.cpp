// Media components shared by threads: one converter and one compositor called from
// several threads at once give each caller what it gives the same call alone. Both keep
// buffers, filters and pictures between calls, which calls at once would otherwise
// share; the frames they make and take are counted from every thread.
//
// The worker threads use no test assertions: they record what they got, and the test's
// thread checks it.
#include "MediaTest.h"

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 60;
constexpr LONG kSourceWidth = 40;
constexpr LONG kSourceHeight = 30;

template <class Interface>
ComPtr<Interface> NewObject(REFCLSID clsid)
{
    ComPtr<IClassFactory> factory;
    ComPtr<Interface> object;
    if (SUCCEEDED(OrbelMediaGetClassObject(clsid, IID_IClassFactory, factory.PutVoid())))
        factory->CreateInstance(nullptr, InterfaceId<Interface>::Get(), object.PutVoid());
    return object;
}

// A frame of the code and size whose bytes follow a pattern of the seed; null on failure.
ComPtr<IVideoFrame> PatternFrame(LONG code, LONG width, LONG height, LONG bytes, int seed)
{
    ComPtr<IVideoFrame> frame = NewObject<IVideoFrame>(CLSID_CVideoFrame);
    BYTE* buffer = nullptr;
    if (!frame || FAILED(frame->SetColorSpace(code)) || FAILED(frame->SetWidth(width)) ||
        FAILED(frame->SetHeight(height)) || FAILED(frame->AllocateBuffer(bytes)) || FAILED(frame->GetBuffer(&buffer)))
        return nullptr;
    for (LONG i = 0; i < bytes; ++i)
        buffer[i] = code == CSP_BGRA && i % 4 == 3 ? static_cast<BYTE>(seed * 40 + i / 4 % 200)
                                                    : static_cast<BYTE>(i * 7 + seed * 31);
    return frame;
}

std::vector<BYTE> Bytes(IVideoFrame* frame)
{
    BYTE* buffer = nullptr;
    LONG size = 0;
    if (!frame || FAILED(frame->GetBuffer(&buffer)) || FAILED(frame->GetBufferSize(&size)) || !buffer)
        return {};
    return std::vector<BYTE>(buffer, buffer + size);
}

// What thread `seed` makes in one round: its YUY2 source converted by the shared
// converter, and its destination after the shared compositor drew the source into it.
struct Round {
    std::vector<BYTE> oConverted;
    std::vector<BYTE> oComposed;
    bool operator==(const Round&) const = default;
};

Round MakeRound(IFrameConverter* converter, IFrameCompositor* compositor, int seed)
{
    Round round;
    ComPtr<IVideoFrame> source =
        PatternFrame(CSP_YUY2, kSourceWidth, kSourceHeight, kSourceWidth * 2 * kSourceHeight, seed);
    ComPtr<IVideoFrame> destination = PatternFrame(CSP_BGRA, 64, 48, 64 * 48 * 4, seed + 100);
    if (!source || !destination)
        return round;
    ComPtr<IUnknown> converted;
    if (SUCCEEDED(converter->Convert(source.Get(), converted.Put())))
        round.oConverted = Bytes(converted.Query<IVideoFrame>().Get());
    if (SUCCEEDED(compositor->DrawOverlay(destination.Get(), seed % 5 - 2, seed % 3, source.Get(), 0)))
        round.oComposed = Bytes(destination.Get());
    return round;
}

using SharedComponents = LiveCountTest;

} // namespace

TEST_F(SharedComponents, CallsAtOnceGiveWhatEachGivesAlone)
{
    ComPtr<IVideoFormat> format = NewObject<IVideoFormat>(CLSID_CVideoFormat);
    ComPtr<IFrameConverter> converter = NewObject<IFrameConverter>(CLSID_CFrameConverter);
    ComPtr<IFrameCompositor> compositor = NewObject<IFrameCompositor>(CLSID_CFrameCompositor);
    ASSERT_TRUE(format && converter && compositor);
    // One target for every caller: resized and converted, so that the converter's kept
    // filters and pictures serve each call.
    format->SetWidth(52);
    format->SetHeight(37);
    format->SetColorSpace(CSP_BGRA);
    ASSERT_HR(S_OK, converter->SetFormat(format.Get()));

    std::vector<Round> expected;
    for (int seed = 0; seed < kThreads; ++seed) {
        expected.push_back(MakeRound(converter.Get(), compositor.Get(), seed));
        ASSERT_FALSE(expected.back().oConverted.empty()) << "thread " << seed << " converts";
        ASSERT_FALSE(expected.back().oComposed.empty()) << "thread " << seed << " composes";
        if (seed > 0) {
            ASSERT_NE(expected[0], expected.back()) << "every thread makes pictures of its own";
        }
    }

    int differing[kThreads] = {};
    std::atomic<int> waiting{kThreads};
    std::vector<std::thread> threads;
    for (int seed = 0; seed < kThreads; ++seed)
        threads.emplace_back([&, seed] {
            CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            --waiting;
            while (waiting > 0)
                std::this_thread::yield();
            for (int n = 0; n < kRounds; ++n)
                differing[seed] += MakeRound(converter.Get(), compositor.Get(), seed) != expected[seed];
            CoUninitialize();
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int seed = 0; seed < kThreads; ++seed)
        EXPECT_EQ(differing[seed], 0) << "thread " << seed << ": rounds that differ from the same call alone";
}
