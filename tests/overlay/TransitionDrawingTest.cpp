// The transitions drawn with the real media components: what is captured under the
// overlay, and scenes that enter and leave with a transition.
#include "SwitchableClass.h"
#include "VideoOverlayProbe.h"
#include "support/RealFrames.h"

#include <orbel/MediaLibrary.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Every pixel tells where it lies: blue its column, green its row, red the high bits.
std::vector<BYTE> PositionCoded(LONG w, LONG h)
{
    std::vector<BYTE> pixels(static_cast<size_t>(w) * h * 4);
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) {
            BYTE* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<BYTE>(x);
            p[1] = static_cast<BYTE>(y);
            p[2] = static_cast<BYTE>((x >> 8) | (y >> 8) << 4);
            p[3] = 255;
        }
    return pixels;
}

// A smooth picture, so that resampling it twice changes it little.
std::vector<BYTE> Gradient(LONG w, LONG h)
{
    std::vector<BYTE> pixels(static_cast<size_t>(w) * h * 4);
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) {
            BYTE* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<BYTE>(x * 255 / w);
            p[1] = static_cast<BYTE>(y * 255 / h);
            p[2] = 100;
            p[3] = 255;
        }
    return pixels;
}

int MaxDifference(const std::vector<BYTE>& a, const std::vector<BYTE>& b)
{
    int most = a.size() == b.size() ? 0 : 256;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        most = std::max(most, std::abs(a[i] - b[i]));
    return most;
}

const BYTE* PixelAt(const std::vector<BYTE>& pixels, LONG w, LONG x, LONG y)
{
    return pixels.data() + (static_cast<size_t>(y) * w + x) * 4;
}

bool Same(const BYTE* a, const BYTE* b)
{
    return std::equal(a, a + 4, b);
}

} // namespace

class TransitionDrawingTest : public ::testing::Test {
protected:
    void SetUp() override { m_nLiveFrames = OrbelMediaLiveFrames(); }
    void TearDown() override
    {
        m_pOverlay.Reset();
        EXPECT_EQ(OrbelMediaLiveFrames(), m_nLiveFrames) << "no frame outlives the test";
    }

    HRESULT Configure(std::string_view text) { return m_pOverlay->SetXML(Document(text).Get()); }
    // A destination of that picture with the overlay drawn into it at time t (no SetTime
    // when t is below 0).
    std::vector<BYTE> Render(double t, LONG w, LONG h, const std::vector<BYTE>& picture, IVideoFrame* pOverlay)
    {
        ComPtr<IVideoFrame> destination = MakeFrame(w, h, picture);
        if (t >= 0) {
            EXPECT_EQ(m_pOverlay->SetTime(t), S_OK);
        }
        EXPECT_EQ(m_pOverlay->DrawFrame(destination.Get(), pOverlay), S_OK);
        return FramePixels(destination.Get());
    }

    LONG m_nLiveFrames = 0;
    SwitchableClass m_oFrameClass{CLSID_CVideoFrame};
    ScopedClass m_oFrames{CLSID_CVideoFrame, &m_oFrameClass};
    ScopedClass m_oCompositor{CLSID_CFrameCompositor, ScopedClass::MediaClass(CLSID_CFrameCompositor).Get()};
    ScopedClass m_oEffects{CLSID_CImageEffects, ScopedClass::MediaClass(CLSID_CImageEffects).Get()};
    ScopedClass m_oConverter{CLSID_CFrameConverter, ScopedClass::MediaClass(CLSID_CFrameConverter).Get()};
    ScopedClass m_oFormat{CLSID_CVideoFormat, ScopedClass::MediaClass(CLSID_CVideoFormat).Get()};
    ComPtr<CVideoOverlay> m_pOverlay = ComPtr<CVideoOverlay>::Attach(new CVideoOverlay);
};

TEST_F(TransitionDrawingTest, BackgroundIsThePictureUnderTheOverlay)
{
    ASSERT_EQ(Configure("<o centerx='320' centery='240' AlphaTransparency='255'/>"), S_OK);
    const std::vector<BYTE> destination = PositionCoded(640, 480);
    ComPtr<IVideoFrame> overlay = MakeFrame(100, 50, Fill(100, 50, 1, 2, 3, 255));
    Render(-1, 640, 480, destination, overlay.Get()); // before any time: the start window
    IVideoFrame* background = CVideoOverlayProbe(*m_pOverlay.Get()).Compose().Background();
    ASSERT_NE(background, nullptr);
    LONG w = 0, h = 0;
    background->GetWidth(&w);
    background->GetHeight(&h);
    ASSERT_EQ(w, 100);
    ASSERT_EQ(h, 50);
    const std::vector<BYTE> captured = FramePixels(background);
    int wrong = 0;
    for (LONG v = 0; v < 50; ++v)
        for (LONG u = 0; u < 100; ++u)
            wrong += !Same(PixelAt(captured, 100, u, v), PixelAt(destination, 640, 270 + u, 215 + v));
    EXPECT_EQ(wrong, 0) << "columns 270 to 369, rows 215 to 264";
}

// At progress 0 a dissolve shows the captured background, which the rotation stage
// draws back where it was taken: the destination stays as it was, within what
// resampling twice changes.
TEST_F(TransitionDrawingTest, CapturedBackgroundCoversExactlyWhatTheOverlayCovers)
{
    struct Case {
        double dAngle;
        LONG nCenterX, nCenterY;
    };
    const Case cases[] = {{0, 160, 120}, {30, 150, 110}, {90, 160, 121}, {-123.4, 171, 99}, {200, 60, 50}};
    const std::vector<BYTE> picture = Gradient(320, 240);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.dAngle);
        m_pOverlay = ComPtr<CVideoOverlay>::Attach(new CVideoOverlay);
        const std::string document = "<o StartTime='0' EndTime='10' centerx='" + std::to_string(c.nCenterX) +
                                     "' centery='" + std::to_string(c.nCenterY) +
                                     "' AlphaTransparency='255'><Rotate Angle='" + std::to_string(c.dAngle) +
                                     "'/><VideoComposeBegin Time='1' effectid='26'/></o>";
        ASSERT_EQ(Configure(document), S_OK);
        ComPtr<IVideoFrame> overlay = MakeFrame(64, 40, Fill(64, 40, 0, 0, 255, 255));
        EXPECT_LE(MaxDifference(Render(-1, 320, 240, picture, overlay.Get()), picture), 3);
        // Past the start window the same scene shows the overlay.
        const std::vector<BYTE> shown = Render(2, 320, 240, picture, overlay.Get());
        EXPECT_EQ(PixelAt(shown, 320, c.nCenterX, c.nCenterY)[2], 255);
    }
}

// A dissolve in over the first second, a wipe to the left out over the last, of a
// 40 x 20 overlay centred on (80, 60): each pixel under it is either the overlay's or
// the destination's own.
TEST_F(TransitionDrawingTest, SceneDissolvesInAndWipesOut)
{
    ASSERT_EQ(Configure("<o StartTime='0' EndTime='4' centerx='80' centery='60' AlphaTransparency='255'>"
                        "<VideoComposeBegin Time='1' effectid='26'/><VideoComposeEnd Time='1' effectid='2'/></o>"),
              S_OK);
    const std::vector<BYTE> picture = Gradient(160, 120);
    const std::vector<BYTE> colour = {30, 200, 240, 255};
    ComPtr<IVideoFrame> overlay = MakeFrame(40, 20, Fill(40, 20, colour[0], colour[1], colour[2], colour[3]));
    struct Frame {
        double t;
        double dLeast, dMost; // share of the overlay's pixels that show it
        LONG nFirstShown, nLastShown; // > 0: exactly these columns show it (whole rows)
    };
    const Frame frames[] = {
        {0.25, 0.15, 0.35, 0, 0}, {0.5, 0.4, 0.6, 0, 0},    {1, 1, 1, 60, 99}, {2, 1, 1, 60, 99},
        {3, 1, 1, 60, 99},        {3.5, 0.5, 0.5, 60, 79}, {4, 0, 0, 0, 0},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(testing::Message() << "t = " << f.t);
        const std::vector<BYTE> result = Render(f.t, 160, 120, picture, overlay.Get());
        int shown = 0, other = 0;
        for (LONG y = 0; y < 120; ++y)
            for (LONG x = 0; x < 160; ++x) {
                const BYTE* p = PixelAt(result, 160, x, y);
                const bool under = x >= 60 && x < 100 && y >= 50 && y < 70;
                const bool isOverlay = Same(p, colour.data());
                shown += under && isOverlay;
                other += !isOverlay && !Same(p, PixelAt(picture, 160, x, y));
                if (f.nFirstShown > 0 && under) {
                    EXPECT_EQ(isOverlay, x >= f.nFirstShown && x <= f.nLastShown) << x << ", " << y;
                }
            }
        EXPECT_EQ(other, 0) << "pixels that are neither the overlay's nor the destination's";
        EXPECT_GE(shown / 800.0, f.dLeast);
        EXPECT_LE(shown / 800.0, f.dMost);
    }
}

// The capture fails after the previous background was let go: the end's processor has
// no picture to leave to, makes no output, and the overlay is drawn as it is.
TEST_F(TransitionDrawingTest, EndWithoutOutputDrawsTheOverlayAsItIs)
{
    ASSERT_EQ(Configure("<bgra StartTime='0' EndTime='4' centerx='80' centery='60' AlphaTransparency='255'>"
                        "<VideoComposeEnd Time='1' effectid='2'/></bgra>"),
              S_OK);
    const std::vector<BYTE> picture = Gradient(160, 120);
    ComPtr<IVideoFrame> destination = MakeFrame(160, 120, picture);
    ComPtr<IVideoFrame> overlay = MakeFrame(40, 20, Fill(40, 20, 0, 0, 255, 255));
    ASSERT_EQ(m_pOverlay->SetTime(3.5), S_OK);
    m_oFrameClass.m_bRefuse = true;
    EXPECT_EQ(m_pOverlay->DrawFrame(destination.Get(), overlay.Get()), S_OK);
    m_oFrameClass.m_bRefuse = false;
    EXPECT_EQ(CVideoOverlayProbe(*m_pOverlay.Get()).Compose().Background(), nullptr);
    const std::vector<BYTE> result = FramePixels(destination.Get());
    for (const LONG x : {60, 79, 80, 99})
        EXPECT_EQ(PixelAt(result, 160, x, 60)[2], 255) << "column " << x << " shows the whole overlay";
    EXPECT_TRUE(Same(PixelAt(result, 160, 100, 60), PixelAt(picture, 160, 100, 60)));
}
