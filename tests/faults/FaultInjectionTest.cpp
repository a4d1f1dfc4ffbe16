// Every creation and strict call of the media components failed in turn, over a scene
// that uses every feature, with the overlay made by its server as a host makes it. The
// components are the library's test build (MediaFaults.h): the N-th fault point reached
// fails once. After each N: the call that met the failure returned its code (a strict
// call) or its defined result, nothing was thrown across the interface, every later
// call succeeds, the same object draws the scene again exactly as a clean one does, and
// nothing stays alive once all is released.
#include "MediaExports.h"
#include "CountingFrame.h"
#include "MediaFaults.h"
#include "frame/FrameLayout.h"
#include "media/Bstr.h"
#include "support/RealFrames.h"
#include "support/ServerLibrary.h"
#include "xml/TextConversion.h"

#include <orbel/VideoOverlay.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A failure no component gives of itself.
constexpr HRESULT kFault = static_cast<HRESULT>(0x80041234);

const char* const kSections =
    "<Rotate Units='0 0 10 90'/><ChromokeySetting color='65280' threshold='40'/><Scale Units='0 1 10 0.5'/>"
    "<Move Path='0 10 10 10 30 20' TypeInterpolation='1'/>"
    "<MovePreset PresetName='Spiral' TimeBegin='0' TimeEnd='10' CurlsCount='1' SpiralRadius='3'/>"
    "<CubicBezierCurve Time='0 10' Points='0 0 40 0 40 30 0 30'/>"
    "<VideoComposeBegin Time='2' effectid='26'/><VideoComposeEnd Time='2' effectid='2'/>";

struct Scene {
    const char* sName;
    std::string sDocument;
    LONG nOverlayCode; // the overlay frame's code: I420 makes the drawing convert it
};

void PrintTo(const Scene& scene, std::ostream* out)
{
    *out << scene.sName;
}

std::vector<Scene> Scenes()
{
    const std::string root = " StartTime='0' EndTime='10' centerx='20' centery='15' AlphaTransparency='200'>";
    return {{"ordinary", "<o" + root + kSections + "</o>", CSP_I420},
            {"bgra", "<bgra" + root + kSections + "</bgra>", CSP_BGRA}};
}

bool IsStrict(MediaFault kind)
{
    switch (kind) {
    case MediaFault::SetFormat:
    case MediaFault::SetDefaults:
    case MediaFault::SetSource:
    case MediaFault::GetResult:
    case MediaFault::SetEffectTime:
    case MediaFault::DrawOverlay:
        return true;
    default:
        // Creations and queries have defined results of their own; AllocateBuffer and
        // queries are also made inside the components' own operations, which then fail
        // with codes of their own or make nothing.
        return false;
    }
}

// The frames of one pass: a patterned destination and an overlay with a keyed half.
struct Frames {
    ComPtr<IVideoFrame> pDestination;
    ComPtr<IVideoFrame> pOverlay;
};

// A frame of any code with its default layout, every byte of its buffer patterned.
ComPtr<IVideoFrame> MakeCodedFrame(LONG w, LONG h, LONG code)
{
    ComPtr<IVideoFrame> frame;
    EXPECT_EQ(CoCreateInstance(CLSID_CVideoFrame, nullptr, CLSCTX_ALL, IID_IVideoFrame, frame.PutVoid()), S_OK);
    if (!frame)
        return frame;
    frame->SetColorSpace(code);
    frame->SetWidth(w);
    frame->SetHeight(h);
    const std::int64_t bytes = FrameLayout::BytesNeeded(code, w, h);
    EXPECT_EQ(frame->AllocateBuffer(static_cast<LONG>(bytes)), S_OK);
    BYTE* buffer = nullptr;
    frame->GetBuffer(&buffer);
    for (std::int64_t i = 0; buffer && i < bytes; ++i)
        buffer[i] = static_cast<BYTE>(16 + i * 5);
    return frame;
}

Frames NewFrames(LONG overlayCode)
{
    std::vector<BYTE> background(40 * 30 * 4);
    for (size_t i = 0; i < background.size(); ++i)
        background[i] = static_cast<BYTE>(i * 7 + 3);
    Frames frames{MakeFrame(40, 30, background), nullptr};
    if (overlayCode == CSP_BGRA) {
        std::vector<BYTE> picture = Fill(16, 12, 0, 0, 255, 255);
        for (size_t i = 0; i < picture.size() / 2; i += 4)
            picture[i + 1] = 255, picture[i + 2] = 0; // green: keyed out
        frames.pOverlay = MakeFrame(16, 12, picture);
    } else {
        frames.pOverlay = MakeCodedFrame(16, 12, overlayCode);
    }
    return frames;
}

uint32_t Crc32(const std::vector<BYTE>& bytes)
{
    uint32_t crc = ~0u;
    for (BYTE b : bytes) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

struct Pass {
    std::vector<HRESULT> oResults; // one per call, in order
    int nFiredAt = -1;             // the call during which the planned fault fired
    MediaFault nFired = MediaFault::None;
    uint32_t nCrc = 0;             // of the destination afterwards
};

// SetXML, then SetTime and DrawFrame in the start transition, the middle and the end
// transition, then the document again and one more frame.
Pass RunScene(IVideoOverlay* overlay, const Scene& scene, const Frames& frames)
{
    Pass pass;
    const Bstr document(XmlUtils::ToWide(scene.sDocument));
    const auto record = [&](HRESULT hr) {
        pass.oResults.push_back(hr);
        const auto fired = static_cast<MediaFault>(OrbelMediaFaultFired());
        if (fired != MediaFault::None && pass.nFiredAt < 0) {
            pass.nFiredAt = static_cast<int>(pass.oResults.size()) - 1;
            pass.nFired = fired;
        }
    };
    record(overlay->SetXML(document.Get()));
    for (double t : {0.5, 5.0, 9.5}) {
        record(overlay->SetTime(t));
        record(overlay->DrawFrame(frames.pDestination.Get(), frames.pOverlay.Get()));
    }
    record(overlay->SetXML(document.Get()));
    record(overlay->SetTime(5.0));
    record(overlay->DrawFrame(frames.pDestination.Get(), frames.pOverlay.Get()));
    pass.nCrc = Crc32(FramePixels(frames.pDestination.Get()));
    return pass;
}

class FaultInjection : public ::testing::TestWithParam<Scene> {
protected:
    void SetUp() override
    {
        ASSERT_NE(m_oServer.pGetClassObject, nullptr);
        ASSERT_NE(MediaExports::Get().m_pCanUnloadNow, nullptr);
        ASSERT_EQ(OrbelMediaRegisterClasses(), S_OK);
        m_nLiveObjects = OrbelMediaLiveObjects();
        m_nLiveFrames = OrbelMediaLiveFrames();
    }
    void TearDown() override
    {
        OrbelMediaPlanFault(0, S_OK);
        OrbelMediaRevokeClasses();
    }

    ComPtr<IVideoOverlay> NewOverlay()
    {
        ComPtr<IClassFactory> factory;
        EXPECT_EQ(m_oServer.pGetClassObject(CLSID_CVideoOverlay, IID_IClassFactory, factory.PutVoid()), S_OK);
        ComPtr<IVideoOverlay> overlay;
        if (factory)
            EXPECT_EQ(factory->CreateInstance(nullptr, IID_IVideoOverlay, overlay.PutVoid()), S_OK);
        return overlay;
    }

    void ExpectNothingAlive()
    {
        EXPECT_EQ(OrbelMediaLiveObjects(), m_nLiveObjects) << "media objects outlive the overlay";
        EXPECT_EQ(OrbelMediaLiveFrames(), m_nLiveFrames) << "frames outlive the overlay";
    }

    const ServerLibrary& m_oServer = ServerLibrary::Overlay();
    LONG m_nLiveObjects = 0;
    LONG m_nLiveFrames = 0;
};

TEST_P(FaultInjection, EveryFailureIsReportedAndLeavesAWorkingObject)
{
    const Scene& scene = GetParam();
    // The clean scene twice on one object: the points of its first pass, and what the
    // second pass draws.
    Pass clean;
    uint32_t nSecondCrc = 0;
    LONG nPoints = 0;
    {
        ComPtr<IVideoOverlay> overlay = NewOverlay();
        ASSERT_TRUE(overlay);
        const Frames frames = NewFrames(scene.nOverlayCode);
        OrbelMediaPlanFault(0, S_OK);
        clean = RunScene(overlay.Get(), scene, frames);
        nPoints = OrbelMediaFaultPoints();
        nSecondCrc = RunScene(overlay.Get(), scene, NewFrames(scene.nOverlayCode)).nCrc;
    }
    ExpectNothingAlive();
    for (HRESULT hr : clean.oResults)
        ASSERT_EQ(hr, S_OK) << "the clean scene configures and draws";
    ASSERT_GT(nPoints, 50) << "the scene reaches the components' points";

    std::vector<int> nFiredKinds(static_cast<size_t>(MediaFault::FrameQuery) + 1);
    for (LONG nth = 1; nth <= nPoints && !HasFailure(); ++nth) {
        SCOPED_TRACE(testing::Message() << scene.sName << ": point " << nth << " of " << nPoints << " fails");
        {
            ComPtr<IVideoOverlay> overlay = NewOverlay();
            ASSERT_TRUE(overlay);
            const Frames frames = NewFrames(scene.nOverlayCode);
            OrbelMediaPlanFault(nth, kFault);
            const Pass faulted = RunScene(overlay.Get(), scene, frames);
            OrbelMediaPlanFault(0, S_OK);
            ASSERT_GE(faulted.nFiredAt, 0) << "the planned point is reached";
            ++nFiredKinds[static_cast<size_t>(faulted.nFired)];
            SCOPED_TRACE(testing::Message() << "kind " << static_cast<LONG>(faulted.nFired) << " in call "
                                            << faulted.nFiredAt);
            for (size_t i = 0; i < faulted.oResults.size(); ++i) {
                const HRESULT hr = faulted.oResults[i];
                const auto at = static_cast<int>(i);
                if (at < faulted.nFiredAt)
                    EXPECT_EQ(hr, clean.oResults[i]) << "call " << i << " before the failure";
                else if (at == faulted.nFiredAt && IsStrict(faulted.nFired))
                    EXPECT_EQ(hr, kFault) << "call " << i << " returns the strict call's failure";
                else if (at == faulted.nFiredAt)
                    // Its defined result, or the failure of the strict call the fault
                    // made fail (a source whose query fails is an invalid argument).
                    EXPECT_TRUE(hr == S_OK || hr == S_FALSE || FAILED(hr)) << "call " << i << ": " << std::hex << hr;
                else
                    EXPECT_TRUE(hr == S_OK || hr == S_FALSE) << "call " << i << " after the failure: " << std::hex
                                                             << hr;
            }
            // The same object, clean again, draws the scene as a clean object does.
            const Pass again = RunScene(overlay.Get(), scene, NewFrames(scene.nOverlayCode));
            for (size_t i = 0; i < again.oResults.size(); ++i)
                EXPECT_EQ(again.oResults[i], S_OK) << "call " << i << " of the next scene";
            EXPECT_EQ(again.nCrc, nSecondCrc) << "the next scene draws what a clean object draws";
        }
        ExpectNothingAlive();
    }
    std::printf("%s: %ld points failed in turn; by kind (creation, AllocateBuffer, SetFormat, SetDefaults, "
                "SetSource, GetResult, SetEffectTime, DrawOverlay, frame query):",
                scene.sName, static_cast<long>(nPoints));
    for (size_t kind = 1; kind < nFiredKinds.size(); ++kind)
        std::printf(" %d", nFiredKinds[kind]);
    std::printf("\n");
    // Every kind of point the scene reaches was failed at least once.
    for (MediaFault kind : {MediaFault::Creation, MediaFault::AllocateBuffer, MediaFault::SetFormat,
                            MediaFault::SetDefaults, MediaFault::SetSource, MediaFault::GetResult,
                            MediaFault::SetEffectTime, MediaFault::FrameQuery})
        EXPECT_GT(nFiredKinds[static_cast<size_t>(kind)], 0) << "kind " << static_cast<LONG>(kind);
    if (scene.nOverlayCode != CSP_BGRA)
        EXPECT_GT(nFiredKinds[static_cast<size_t>(MediaFault::DrawOverlay)], 0) << "the composition";

    // Everything released: both libraries may unload.
    OrbelMediaRevokeClasses();
    EXPECT_EQ(MediaExports::Get().m_pCanUnloadNow(), S_OK);
    EXPECT_EQ(m_oServer.pCanUnloadNow(), S_OK);
}

// The scenes again, and ones whose transitions hand the host's overlay frame itself
// through (effect 0, no scaling in front), drawn into frames that count the references
// held to them.
std::vector<Scene> CountedScenes()
{
    std::vector<Scene> scenes = Scenes();
    const std::string root = " StartTime='0' EndTime='10' centerx='20' centery='15' AlphaTransparency='200'>";
    const std::string sections = "<Rotate Angle='30'/><ChromokeySetting color='65280' threshold='40'/>"
                                 "<VideoComposeBegin Time='2' effectid='0'/><VideoComposeEnd Time='2' effectid='0'/>";
    scenes.push_back({"ordinaryPassingThrough", "<o" + root + sections + "</o>", CSP_BGRA});
    scenes.push_back({"bgraPassingThrough", "<bgra" + root + sections + "</bgra>", CSP_BGRA});
    return scenes;
}

using HostFrameFaults = FaultInjection;

// After every call, whichever point failed, the host alone holds its two frames: an
// operation that ends in a failure lets go of them as one that succeeds does.
TEST_P(HostFrameFaults, NoFailureLeavesAReferenceToTheHostsFrames)
{
    const Scene& scene = GetParam();
    const auto run = [&](IVideoOverlay* overlay, LONG nth) {
        const Frames frames = NewFrames(scene.nOverlayCode);
        const ComPtr<CCountingFrame> destination = CCountingFrame::Wrap(frames.pDestination);
        const ComPtr<CCountingFrame> refFrame = CCountingFrame::Wrap(frames.pOverlay);
        const Bstr document(XmlUtils::ToWide(scene.sDocument));
        OrbelMediaPlanFault(nth, kFault);
        overlay->SetXML(document.Get());
        for (double t : {0.5, 1.5, 5.0, 9.0, 9.5}) {
            overlay->SetTime(t);
            overlay->DrawFrame(destination.Get(), refFrame.Get());
            EXPECT_EQ(destination->References(), 1u) << "the destination after the draw at " << t;
            EXPECT_EQ(refFrame->References(), 1u) << "the overlay frame after the draw at " << t;
        }
        const LONG nReached = OrbelMediaFaultPoints();
        OrbelMediaPlanFault(0, S_OK);
        return nReached;
    };
    LONG nPoints = 0;
    {
        ComPtr<IVideoOverlay> overlay = NewOverlay();
        ASSERT_TRUE(overlay);
        OrbelMediaPlanFault(0, S_OK);
        nPoints = run(overlay.Get(), 0);
    }
    ASSERT_GT(nPoints, 30) << "the scene reaches the components' points";
    for (LONG nth = 1; nth <= nPoints && !HasFailure(); ++nth) {
        SCOPED_TRACE(testing::Message() << scene.sName << ": point " << nth << " of " << nPoints << " fails");
        {
            ComPtr<IVideoOverlay> overlay = NewOverlay();
            ASSERT_TRUE(overlay);
            run(overlay.Get(), nth);
        }
        ExpectNothingAlive();
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, HostFrameFaults, ::testing::ValuesIn(CountedScenes()),
                         [](const ::testing::TestParamInfo<Scene>& info) { return std::string(info.param.sName); });

INSTANTIATE_TEST_SUITE_P(Scenes, FaultInjection, ::testing::ValuesIn(Scenes()),
                         [](const ::testing::TestParamInfo<Scene>& info) { return std::string(info.param.sName); });

} // namespace
