// The memory budget of one DrawFrame, against the real components: huge zooms of tiny
// overlays, keyed and in a transition, on small and 1080p destinations, with the peak of
// the large allocations held to the budget; the landing part of a zoom drawn as the whole
// picture would be; and a huge zoom that shows the magnified overlay.
#include "VideoOverlayProbe.h"
#include "effects/DrawBudget.h"
#include "effects/LandingWindow.h"
#include "support/RealFrames.h"

#include <orbel/MediaLibrary.h>

#if !defined(_WIN32)
#include "platform/gdiplus/PixelMemory.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// Lowers the picture limit of an overlay's draws, so that one document is drawn through
// the whole picture and through its landing part.
class CPictureLimitCap {
public:
    static void Set(CVideoOverlay& oOverlay, int64_t nCap) { oOverlay.m_nPictureLimitCap = nCap; }
};

namespace {

// The bytes the large allocations of both libraries grew by at their peak during one
// call. On Windows the bitmaps are the system's GDI+'s, which nothing here can count: only
// the media library's allocations are measured there.
struct Growth {
    long long nMedia = 0;
    long long nGdiplus = 0;
    long long Total() const { return nMedia + nGdiplus; }
};

class CPeakMeter {
public:
    CPeakMeter()
    {
        OrbelMediaResetMemoryPeak();
        OrbelMediaMemory(&m_nMediaStart, nullptr);
#if !defined(_WIN32)
        OrbelGdiplusResetMemoryPeak();
        OrbelGdiplusMemory(&m_nGdiplusStart, nullptr);
#endif
    }
    Growth Read() const
    {
        Growth oGrowth;
        long long nPeak = 0;
        OrbelMediaMemory(nullptr, &nPeak);
        oGrowth.nMedia = nPeak - m_nMediaStart;
#if !defined(_WIN32)
        OrbelGdiplusMemory(nullptr, &nPeak);
        oGrowth.nGdiplus = nPeak - m_nGdiplusStart;
#endif
        return oGrowth;
    }

private:
    long long m_nMediaStart = 0;
    long long m_nGdiplusStart = 0;
};

// A document centred on (x, y) that scales by dScale throughout, turned by dAngle, keyed
// on green, opening with transition nEffect over its first 2 time units; root "bgra" for
// that mode.
std::string ZoomDocument(bool bBgra, double x, double y, double dScale, double dAngle, int nEffect, bool bKey)
{
    char sText[512];
    std::snprintf(sText, sizeof sText,
                  "<%s StartTime='0' EndTime='10' centerx='%.17g' centery='%.17g' AlphaTransparency='255'>"
                  "<Scale Units='0 %.17g 10 %.17g'/><Rotate Angle='%.17g'/>%s%s</%s>",
                  bBgra ? "bgra" : "o", x, y, dScale, dScale, dAngle,
                  bKey ? "<ChromokeySetting color='65280' threshold='40'/>" : "",
                  nEffect >= 0 ? ("<VideoComposeBegin Time='2' effectid='" + std::to_string(nEffect) + "'/>").c_str()
                               : "",
                  bBgra ? "bgra" : "o");
    return sText;
}

// A 64 x 64 overlay of smooth ramps: blue = 4u, green = 4v, red 128, opaque.
std::vector<BYTE> Ramps()
{
    std::vector<BYTE> pixels(64 * 64 * 4);
    for (int v = 0; v < 64; ++v)
        for (int u = 0; u < 64; ++u) {
            BYTE* p = &pixels[(v * 64 + u) * 4];
            p[0] = static_cast<BYTE>(4 * u);
            p[1] = static_cast<BYTE>(4 * v);
            p[2] = 128;
            p[3] = 255;
        }
    return pixels;
}

double Psnr(const std::vector<BYTE>& a, const std::vector<BYTE>& b)
{
    if (a.size() != b.size() || a.empty())
        return 0.0;
    double dSum = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        dSum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    return dSum == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 * a.size() / dSum);
}

class MemoryBoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(OrbelMediaRegisterClasses(), S_OK);
        m_nLiveObjects = OrbelMediaLiveObjects();
    }
    void TearDown() override
    {
        m_pOverlay.Reset();
        EXPECT_EQ(OrbelMediaLiveObjects(), m_nLiveObjects) << "nothing outlives the overlay";
        OrbelMediaRevokeClasses();
    }

    // Configures the document, sets time t and draws the overlay picture onto a grey
    // destination of w x h; the destination's pixels afterwards, and what the draw grew by.
    // Both frames are of code nCode (a BGRA code).
    std::vector<BYTE> Draw(const std::string& sDocument, double t, LONG w, LONG h, const std::vector<BYTE>& overlay,
                           Growth* pGrowth = nullptr, LONG nCode = CSP_BGRA)
    {
        EXPECT_EQ(m_pOverlay->SetXML(Document(sDocument).Get()), S_OK);
        EXPECT_EQ(m_pOverlay->SetTime(t), S_OK);
        const ComPtr<IVideoFrame> destination = MakeFrame(w, h, Fill(w, h, 90, 90, 90, 255), nCode);
        const ComPtr<IVideoFrame> picture = MakeFrame(64, 64, overlay, nCode);
        const CPeakMeter oMeter;
        EXPECT_EQ(m_pOverlay->DrawFrame(destination.Get(), picture.Get()), S_OK);
        if (pGrowth)
            *pGrowth = oMeter.Read();
        return destination ? FramePixels(destination.Get()) : std::vector<BYTE>();
    }

    LONG m_nLiveObjects = 0;
    ComPtr<CVideoOverlay> m_pOverlay = ComPtr<CVideoOverlay>::Attach(new CVideoOverlay);
};

} // namespace

// The 205-byte kind of document that once took gigabytes: a scale of hundreds on a 64 x 64
// overlay with a chroma key and a start transition, and its relatives.
TEST_F(MemoryBoundTest, HugeZoomsStayWithinTheBudget)
{
    struct Case {
        LONG w, h;
        double dScale, dAngle;
        int nEffect;
        bool bBgra;
        double t;
        LONG nCode = CSP_BGRA;
    };
    const LONG kUp = CSP_BGRA | CSP_VFLIP; // copied and flipped wherever it is read
    const Case cases[] = {
        {320, 240, 300, 0, 20, false, 1},     {320, 240, 400, 30, 1, true, 1},
        {320, 240, 2000, 45, 10, false, 0.5}, {320, 240, 1e5, -120, 26, false, 1.5},
        {1920, 1080, 300, 0, 1, false, 1},    {1920, 1080, 60, 10, 20, true, 1},
        {1920, 1080, 5000, 90, 13, false, 1}, {16, 16, 1000, 0, 1, false, 1},
        {320, 240, 300, 0, -1, false, 5},     {1920, 1080, 100, 33, -1, true, 5},
        // Whole pictures just within the picture limit, everything on: the most a draw
        // makes.
        {320, 240, 31.9, 0, 20, false, 1, kUp},   {1920, 1080, 44.9, 0, 20, false, 1, kUp},
        {1920, 1080, 44.9, 45, 10, true, 1, kUp}, {1920, 1080, 44.9, 0, 20, false, 1},
    };
    const std::vector<BYTE> overlay = Ramps();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << ", scale " << c.dScale << ", angle " << c.dAngle
                                        << ", effect " << c.nEffect << (c.bBgra ? ", bgra" : ""));
        Growth oGrowth;
        const std::vector<BYTE> drawn =
            Draw(ZoomDocument(c.bBgra, c.w / 2.0, c.h / 2.0, c.dScale, c.dAngle, c.nEffect, true), c.t, c.w, c.h,
                 overlay, &oGrowth, c.nCode);
        const CDrawBudget oBudget(c.w, c.h, 64, 64);
        EXPECT_LE(oGrowth.Total(), oBudget.Limit())
            << "media " << oGrowth.nMedia << " B, GDI+ " << oGrowth.nGdiplus << " B";
        EXPECT_NE(drawn, Fill(c.w, c.h, 90, 90, 90, 255)) << "the zoomed overlay was drawn";
    }
}

// A zoom that fits memory, drawn once through the whole scaled picture and once through
// its landing part: at angle 0 on a whole-pixel centre the same bytes, turned the same
// picture to within the draw's rounding.
TEST_F(MemoryBoundTest, LandingPartDrawsWhatTheWholePictureDraws)
{
    struct Case {
        double x, y, dAngle;
        bool bBgra;
        double dMinPsnr; // 99: identical
    };
    const Case cases[] = {
        {160, 120, 0, false, 99},    {160, 120, 0, true, 99},       {40, 200, 0, false, 99},
        {160, 120, 30, false, 50},   {100.5, 80.25, -75, true, 45}, {300, 20, 200, false, 50},
        {100.5, 80.25, 0, false, 50},
    };
    const std::vector<BYTE> overlay = Ramps();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "centre (" << c.x << ", " << c.y << "), angle " << c.dAngle
                                        << (c.bBgra ? ", bgra" : ""));
        // 768 x 768 scaled: 2.25 MiB whole; the cap of 1 MiB leaves room for the landing
        // part only (at most 420 x 420 here).
        const std::string sDocument = ZoomDocument(c.bBgra, c.x, c.y, 12, c.dAngle, -1, false);
        CPictureLimitCap::Set(*m_pOverlay.Get(), 0);
        const std::vector<BYTE> whole = Draw(sDocument, 5, 320, 240, overlay);
        CPictureLimitCap::Set(*m_pOverlay.Get(), int64_t{1} << 20);
        const std::vector<BYTE> part = Draw(sDocument, 5, 320, 240, overlay);
        ASSERT_EQ(whole.size(), part.size());
        ASSERT_NE(whole, Fill(320, 240, 90, 90, 90, 255)) << "the overlay was drawn";
        if (c.dMinPsnr >= 99)
            EXPECT_TRUE(whole == part) << "PSNR " << Psnr(whole, part);
        else
            EXPECT_GE(Psnr(whole, part), c.dMinPsnr);
    }
}

// A zoom of 40 on a 320 x 240 destination, too large to make whole under the floor's
// picture limit, shows the overlay magnified: each destination pixel holds the bilinear
// sample of the 64 x 64 ramps at its place, as computed here from the definition.
TEST_F(MemoryBoundTest, HugeZoomIsTheMagnifiedOverlay)
{
    const double dZoom = 40; // 2560 x 2560 scaled: 25 MiB whole
    ASSERT_FALSE(CDrawBudget(320, 240, 64, 64).AllowsPicture(2560, 2560));
    const std::vector<BYTE> drawn = Draw(ZoomDocument(false, 160, 120, dZoom, 0, -1, false), 5, 320, 240, Ramps());
    std::vector<BYTE> expected(drawn.size());
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            // The source sample position of the pixel's centre, held inside the ramps.
            const double u = std::clamp((x + 0.5 - 160) / dZoom + 32 - 0.5, 0.0, 63.0);
            const double v = std::clamp((y + 0.5 - 120) / dZoom + 32 - 0.5, 0.0, 63.0);
            BYTE* p = &expected[(size_t(y) * 320 + x) * 4];
            p[0] = static_cast<BYTE>(std::lround(4 * u));
            p[1] = static_cast<BYTE>(std::lround(4 * v));
            p[2] = 128;
            p[3] = 255;
        }
    EXPECT_GE(Psnr(drawn, expected), 45.0);
    // The ramps run across the frame: a tenth of the overlay's width from side to side.
    EXPECT_LT(drawn[(120 * 320 + 2) * 4], drawn[(120 * 320 + 317) * 4]);
}

// The stage's decisions, the same on every platform: what is allowed whole, what is
// made from its landing part, and where that part is placed.
TEST(DrawBudget, LimitsFromTheTwoFramesSizes)
{
    struct Case {
        int64_t w, h, ow, oh, nPicture, nLimit;
    };
    constexpr int64_t M = int64_t{1} << 20;
    const Case cases[] = {
        {320, 240, 64, 64, 16 * M, 4 * 307200 + 8 * 16 * M + 32 * M},
        {1920, 1080, 64, 64, 4 * 8294400, 4 * 8294400 + 32 * 8294400 + 32 * M},
        {320, 240, 4096, 4096, 64 * M, 4 * 307200 + 512 * M + 32 * M},
        {0, -5, 0, 0, 16 * M, 128 * M + 32 * M},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << ", overlay " << c.ow << " x " << c.oh);
        const CDrawBudget oBudget(c.w, c.h, c.ow, c.oh);
        EXPECT_EQ(oBudget.PictureLimit(), c.nPicture);
        EXPECT_EQ(oBudget.Limit(), c.nLimit);
    }
    const CDrawBudget oHuge(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX);
    EXPECT_GT(oHuge.Limit(), 0) << "saturates, never wraps";
    EXPECT_TRUE(CDrawBudget(320, 240, 64, 64).AllowsPicture(2048, 2048));
    EXPECT_FALSE(CDrawBudget(320, 240, 64, 64).AllowsPicture(2048, 2050));
    EXPECT_FALSE(CDrawBudget(320, 240, 64, 64).AllowsPicture(INT32_MAX, INT32_MAX));
}

TEST(LandingWindow, PartOfTheTurnedPictureThatReachesTheDestination)
{
    struct Case {
        int64_t w, h;
        double x, y, dAngle;
        int32_t nLeft, nTop, nWidth, nHeight;
    };
    const Case cases[] = {
        // Centred, unturned: the destination and the margin, left and top made even.
        {19200, 19200, 160, 120, 0, 9436, 9476, 328, 248},
        // Turned a quarter: the destination's width runs along the picture's height.
        {19200, 19200, 160, 120, 90, 9476, 9436, 248, 328},
        // Off to the right: the picture's left part only, cut at its edge.
        {1000, 400, 700, 120, 0, 0, 76, 124, 248},
        // Nowhere near: a 2 x 2 window at the nearest corner.
        {1000, 400, -5000, -5000, 0, 998, 398, 2, 2},
        // No finite placement.
        {1000, 400, NAN, 0, 0, 0, 0, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " at (" << c.x << ", " << c.y << ") turned "
                                        << c.dAngle);
        const LandingWindow o = FindLandingWindow(c.w, c.h, c.x, c.y, c.dAngle, 320, 240);
        EXPECT_EQ(o.m_nLeft, c.nLeft);
        EXPECT_EQ(o.m_nTop, c.nTop);
        EXPECT_EQ(o.m_nWidth, c.nWidth);
        EXPECT_EQ(o.m_nHeight, c.nHeight);
        EXPECT_EQ(o.m_nLeft % 2, 0);
        EXPECT_EQ(o.m_nTop % 2, 0);
    }
    // The window's centre is where the whole picture puts the window's middle.
    const LandingWindow o = FindLandingWindow(1000, 400, 700, 120, 0, 320, 240);
    EXPECT_DOUBLE_EQ(o.m_dCenterX, 700 + (0 + 124 / 2.0 - 500));
    EXPECT_DOUBLE_EQ(o.m_dCenterY, 120 + (76 + 248 / 2.0 - 200));
    const LandingWindow oTurned = FindLandingWindow(1000, 400, 700, 120, 90, 320, 240);
    const double du = oTurned.m_nLeft + oTurned.m_nWidth / 2.0 - 500, dv = oTurned.m_nTop + oTurned.m_nHeight / 2.0 - 200;
    EXPECT_NEAR(oTurned.m_dCenterX, 700 - dv, 1e-9);
    EXPECT_NEAR(oTurned.m_dCenterY, 120 + du, 1e-9);
}
