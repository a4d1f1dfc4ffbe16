// CRenderJob: the frames of its pipeline are those of one plain loop; the first failure
// of any stage stops the others and is the error reported; frames in flight stay within
// the stated bound. Fake sources and sinks, the real overlay and media components.
#include "CFrameConverterHelper.h"
#include "COverlayHost.h"
#include "CRenderJob.h"
#include "FakeMedia.h"
#include "OverlayReplay.h"
#include "ToolError.h"
#include "support/RealFrames.h"

#include <orbel/MediaLibrary.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr int kWidth = 64, kHeight = 48;

// A keyed, scaled, turning and moving overlay that fades in: every stage of the draw.
std::string Document(bool bgra)
{
    const std::string root = bgra ? "bgra" : "overlay";
    return "<" + root + R"( StartTime="0" EndTime="2" centerx="32" centery="24" AlphaTransparency="255">
  <Move Path="0 20 16  2 44 32"/>
  <Scale Units="0 0.8  2 1.6"/>
  <Rotate Units="0 0  2 120"/>
  <ChromokeySetting color="65280" threshold="60"/>
  <VideoComposeBegin Time="0.5" effectid="1"/>
</)" + root + ">";
}

RenderSettings Settings(bool bgra, int64_t first, int64_t frames, int64_t kept)
{
    RenderSettings settings;
    settings.m_nWidth = kWidth;
    settings.m_nHeight = kHeight;
    settings.m_nRateNum = 25;
    settings.m_nFirstFrame = first;
    settings.m_nFrames = frames;
    settings.m_nFirstKept = kept;
    settings.m_bBgra = bgra;
    settings.m_bQuiet = true;
    settings.m_sDocumentName = "doc.xml";
    return settings;
}

// The same frames drawn by the overlay object in one plain loop on this thread: the
// overlay first given the times of the frames before the span, the inputs read from the
// span's first frame.
std::vector<std::vector<uint8_t>> PlainLoop(const RenderSettings& settings, const std::string& document)
{
    COverlayHost host;
    EXPECT_TRUE(host.Configure(document));
    CFrameConverterHelper converter;
    CFakeSource background(kWidth, kHeight, false), overlay(24, 16, true);
    std::vector<std::vector<uint8_t>> frames;
    ReplayOverlayTimes(host.Overlay(), settings.m_nTimeUnit, settings.m_nFirstFrame, settings.m_nRateNum,
                       settings.m_nRateDen);
    for (int64_t i = settings.m_nFirstFrame; i < settings.m_nFirstFrame + settings.m_nFrames; ++i) {
        const double seconds = static_cast<double>(i - settings.m_nFirstFrame) * settings.m_nRateDen / settings.m_nRateNum;
        ComPtr<IVideoFrame> picture = background.PictureAt(seconds);
        ComPtr<IUnknown> copy;
        EXPECT_EQ(picture->Duplicate(DUPLICATE_DEEP, copy.Put()), S_OK);
        ComPtr<IVideoFrame> destination = copy.Query<IVideoFrame>();
        host.Overlay()->SetTime(OverlayTime(settings.m_nTimeUnit, i, settings.m_nRateNum, settings.m_nRateDen));
        EXPECT_EQ(host.Overlay()->DrawFrame(destination.Get(), overlay.PictureAt(seconds).Get()), S_OK);
        if (i >= settings.m_nFirstKept)
            frames.push_back(FramePixels(destination.Get()));
    }
    return frames;
}

class RenderJob : public ::testing::Test {
protected:
    void SetUp() override { m_nFramesBefore = OrbelMediaLiveFrames(); }
    void TearDown() override { EXPECT_EQ(OrbelMediaLiveFrames(), m_nFramesBefore) << "no frame outlives the job"; }

    const CComSession m_oSession;
    LONG m_nFramesBefore = 0;
};

} // namespace

TEST_F(RenderJob, ThePipelineWritesTheFramesOfOnePlainLoopByteForByte)
{
    struct Case {
        bool m_bBgra;
        int64_t m_nFirst, m_nFrames, m_nKept;
    };
    const Case cases[] = {
        {false, 0, 40, 0}, // a whole render, ordinary mode
        {true, 0, 40, 0},  // bgra mode
        {false, 10, 25, 15}, // a span that begins later, its first frames drawn but not kept
        {true, 0, 13, 12},  // one image: only the last frame kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.m_bBgra ? "bgra" : "ordinary") << " frames " << c.m_nFirst << "+"
                                          << c.m_nFrames << " kept from " << c.m_nKept);
        const RenderSettings settings = Settings(c.m_bBgra, c.m_nFirst, c.m_nFrames, c.m_nKept);
        const std::vector<std::vector<uint8_t>> expected = PlainLoop(settings, Document(c.m_bBgra));
        CFakeSource background(kWidth, kHeight, false), overlay(24, 16, true);
        CFakeSink first, second;
        IFrameSink* const sinks[] = {&first, &second};
        CRenderJob(settings, Document(c.m_bBgra)).Run(background, overlay, sinks);
        ASSERT_EQ(first.m_oFrames.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(first.m_oIndices[i], static_cast<int64_t>(i)) << "sinks count from the first kept frame";
            EXPECT_TRUE(first.m_oFrames[i] == expected[i]) << "frame " << i << " differs from the plain loop's";
        }
        EXPECT_EQ(second.m_oFrames, first.m_oFrames) << "every sink gets the same frames";
        EXPECT_TRUE(first.m_bFinished && second.m_bFinished);
        // The overlay must have drawn something: the frames are not the background's alone.
        CFakeSource plain(kWidth, kHeight, false);
        const double last = static_cast<double>(c.m_nFrames - 1) / 25;
        ComPtr<IVideoFrame> untouched = plain.PictureAt(last);
        EXPECT_FALSE(first.m_oFrames.back() == FramePixels(untouched.Get()));
    }
}

TEST_F(RenderJob, TheFirstFailureOfAnyStageIsTheErrorAndNoSinkFinishes)
{
    struct Case {
        const char* m_sWhat;
        int64_t m_nBackgroundFailAt, m_nOverlayFailAt, m_nWriteFailAt;
        bool m_bFinishFails;
        const char* m_sDocument; // null: the good one
        const char* m_sLine;
        size_t m_nMostWritten; // frames the sink may have taken before the failure
    };
    const Case cases[] = {
        {"background fails mid-way", 17, -1, -1, false, nullptr, "source.fake: cannot read picture 17", 17},
        {"overlay fails at once", -1, 0, -1, false, nullptr, "source.fake: cannot read picture 0", 0},
        {"sink fails at its first frame, the others waiting on full queues", -1, -1, 0, false, nullptr,
         "sink.fake: cannot write frame 0", 0},
        {"sink fails mid-way", -1, -1, 9, false, nullptr, "sink.fake: cannot write frame 9", 9},
        {"sink cannot finish", -1, -1, -1, true, nullptr, "sink.fake: cannot finish", 40},
        {"the overlay refuses the document", -1, -1, -1, false, "<overlay><Move></overlay>",
         "doc.xml: does not load: the overlay refused it", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sWhat);
        CFakeSource background(kWidth, kHeight, false, c.m_nBackgroundFailAt), overlay(24, 16, true, c.m_nOverlayFailAt);
        CFakeSink sink(c.m_nWriteFailAt, c.m_bFinishFails);
        IFrameSink* const sinks[] = {&sink};
        try {
            CRenderJob(Settings(false, 0, 40, 0), c.m_sDocument ? c.m_sDocument : Document(false))
                .Run(background, overlay, sinks);
            ADD_FAILURE() << "the render fails";
        } catch (const CToolError& error) {
            EXPECT_EQ(error.Line(), c.m_sLine);
            EXPECT_EQ(error.ExitCode(), 1);
        }
        EXPECT_FALSE(sink.m_bFinished);
        EXPECT_LE(sink.m_oFrames.size(), c.m_nMostWritten);
    }
}

TEST_F(RenderJob, FramesInFlightStayWithinTheStatedBoundBehindASlowSink)
{
    // The sink takes a while for each frame, so decoding and drawing run ahead until the
    // queues are full. When frame k reaches the sink, the frames begun and not yet
    // written are those from k to the one being decoded.
    CFakeSource background(kWidth, kHeight, false), overlay(24, 16, true);
    CFakeSink sink;
    int64_t most = 0;
    sink.m_fnPacer = [&](int64_t index) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        most = std::max(most, background.Calls() - index);
    };
    IFrameSink* const sinks[] = {&sink};
    CRenderJob(Settings(false, 0, 60, 0), Document(false)).Run(background, overlay, sinks);
    EXPECT_EQ(sink.m_oFrames.size(), 60u);
    EXPECT_LE(most, CRenderJob::kFramesInFlight);
    EXPECT_GE(most, 1);
}
