/*
 * Draws small pictures through the overlay and checks, pixel by pixel or by area and centroid,
 * where they land, how strongly they cover and when nothing may change. Most tests go the same
 * way: Configure loads an XML document, SetTime or Draw acts on it, and State or FramePixels shows
 * the outcome. Configuration comes first because centre, angle and alpha level are all read from
 * the document. Turned pictures are held to exact pixels or tight tolerances except where
 * kSystemGdiplus relaxes them. The last test has its own fixture, whose fake compositor shows that
 * a bgra document is drawn without one.
 */
#include "DrawingFixture.h"

#include <cmath>
#include <string>

namespace {

// The system's GDI+ (Windows, and Wine's) puts pixel centres on whole coordinates,
// where ours gives pixel (u, v) the square [u, u + 1) x [v, v + 1): turned pictures then
// land up to half a pixel apart (a quarter turn about a half-pixel offset one column
// over), and its edges lose a little more coverage to filtering (Wine's drops the edge
// column of a quarter turn). There the edge columns of a turned picture are not held to
// the exact expectation.
#ifdef _WIN32
constexpr bool kSystemGdiplus = true;
#else
constexpr bool kSystemGdiplus = false;
#endif

// The alpha level is always written, since a document without it draws nothing (see
// AlphaLevelCapsTheOverlay). The numbers go through std::to_string, which keeps six decimals and
// so suits the plain values passed here, such as 100.3.
std::string Scene(double angle, double cx = 320, double cy = 240, const char* root = "o")
{
    return "<" + std::string(root) + " centerx='" + std::to_string(cx) + "' centery='" + std::to_string(cy) +
           "' AlphaTransparency='255'><Rotate Angle='" + std::to_string(angle) + "'/></" + root + ">";
}

// A 100 x 50 overlay, opaque, red with a green top row.
std::vector<BYTE> MarkedOverlay()
{
    std::vector<BYTE> pixels = Fill(100, 50, 0, 0, 255, 255);
    // Row 0 fills the first 400 bytes, and x * 4 + 1 is the green byte of pixel x. Blue stays 0
    // and red 255, so the placement test recognises marked and plain pixels by the same two
    // channels.
    for (int x = 0; x < 100; ++x)
        pixels[x * 4 + 1] = 255;
    return pixels;
}

} // namespace

TEST_F(DrawingTest, OverlayIsPlacedWithItsCentreOnTheCentre)
{
    struct Case {
        double angle;
        LONG left, right, top, bottom; // covered columns and rows, inclusive
    };
    // A 100 x 50 picture centred on (320, 240) starts at 320 - 50 = 270 and 240 - 25 = 215, and
    // ends at 369 and 264. A quarter turn swaps the sides: 320 - 25 = 295 to 344 across, 240 - 50
    // = 190 to 289 down.
    const Case cases[] = {{0, 270, 369, 215, 264}, {90, 295, 344, 190, 289}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        ASSERT_EQ(Configure(Scene(c.angle)), S_OK);
        ComPtr<IVideoFrame> destination = MakeFrame(640, 480, Fill(640, 480, 50, 60, 70, 255));
        ComPtr<IVideoFrame> overlay = MakeFrame(100, 50, MarkedOverlay());
        ASSERT_EQ(Draw(0, destination.Get(), overlay.Get()), S_OK);
        const std::vector<BYTE> result = FramePixels(destination.Get());
        int wrong = 0;
        for (LONG y = 0; y < 480; ++y) {
            for (LONG x = 0; x < 640; ++x) {
                const BYTE* p = Pixel(result, 640, x, y);
                const bool inside = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
                // The column after the right edge counts as edge too, because a turned picture may
                // land one column over. At 0 degrees no pixel is exempt, whichever GDI+ draws.
                const bool edge = (x == c.left || x == c.right || x == c.right + 1) && y >= c.top && y <= c.bottom;
                if (kSystemGdiplus && c.angle != 0 && edge)
                    continue;
                const bool isOverlay = p[0] == 0 && p[2] == 255;
                const bool isDestination = p[0] == 50 && p[1] == 60 && p[2] == 70;
                // Inside the rectangle a pixel has to be the overlay's, outside it the untouched
                // background, so both a gap and a spill count as wrong.
                if (inside ? !isOverlay : !isDestination) {
                    // Only the first six are reported one by one; a misplaced picture would
                    // otherwise print thousands of lines. The total is still checked below.
                    if (wrong < 6)
                        ADD_FAILURE() << "pixel " << x << ", " << y << ": " << int(p[0]) << " " << int(p[1]) << " "
                                      << int(p[2]);
                    ++wrong;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        // The overlay's top row: along the top at 0 degrees, the right-hand column at 90.
        const BYTE* marked = c.angle == 0 ? Pixel(result, 640, 300, c.top) : Pixel(result, 640, c.right, 240);
        const BYTE* plain = c.angle == 0 ? Pixel(result, 640, 300, c.top + 1) : Pixel(result, 640, c.right - 1, 240);
        // At 90 degrees the marked row lies in column 344, one of the edge columns exempted above.
        if (kSystemGdiplus && c.angle != 0)
            continue;
        EXPECT_EQ(marked[1], 255);
        EXPECT_EQ(plain[1], 0);
    }
}

TEST_F(DrawingTest, TurnedOverlayKeepsItsCentroidAndArea)
{
    // A centre off the pixel grid. Half the diagonal of a 60 x 40 picture is about 36, so at any
    // angle it stays inside the 200 x 160 frame and no area is cut off.
    const double cx = 100.3, cy = 80.7;
    for (const double angle : {17.0, 30.0, 45.0, 123.4, -200.0}) {
        SCOPED_TRACE(angle);
        ASSERT_EQ(Configure(Scene(angle, cx, cy)), S_OK);
        ComPtr<IVideoFrame> destination = MakeFrame(200, 160, Fill(200, 160, 0, 0, 0, 255));
        ComPtr<IVideoFrame> overlay = MakeFrame(60, 40, Fill(60, 40, 255, 255, 255, 255));
        ASSERT_EQ(Draw(0, destination.Get(), overlay.Get()), S_OK);
        const std::vector<BYTE> result = FramePixels(destination.Get());
        double area = 0, sx = 0, sy = 0;
        for (LONG y = 0; y < 160; ++y) {
            for (LONG x = 0; x < 200; ++x) {
                // White over black turns the blue byte into coverage: 255 is a full pixel, 51 a
                // fifth of one.
                const double coverage = Pixel(result, 200, x, y)[0] / 255.0;
                area += coverage;
                // Weighted by the middle of the pixel, since pixel x spans x to x + 1. Without the
                // 0.5 the centroid would come out half a pixel too low.
                sx += coverage * (x + 0.5);
                sy += coverage * (y + 0.5);
            }
        }
        // 60 x 40 = 2400 whatever the angle. The tolerance is 1 percent, or 3 percent with the
        // system's GDI+.
        EXPECT_NEAR(area, 2400.0, kSystemGdiplus ? 72.0 : 24.0);
        EXPECT_NEAR(sx / area, cx, kSystemGdiplus ? 0.9 : 0.5);
        EXPECT_NEAR(sy / area, cy, kSystemGdiplus ? 0.9 : 0.5);
    }
}

TEST_F(DrawingTest, CanvasTakesTheDestinationsSize)
{
    // An upright frame, 480 wide and 640 high. The 10 x 10 overlay covers columns 235 to 244 and
    // rows 315 to 324, so the probes below hit its middle, the far corner and a spot above it.
    ASSERT_EQ(Configure(Scene(0, 240, 320)), S_OK);
    ComPtr<IVideoFrame> destination = MakeFrame(480, 640, Fill(480, 640, 1, 2, 3, 255));
    ComPtr<IVideoFrame> overlay = MakeFrame(10, 10, Fill(10, 10, 9, 9, 9, 255));
    ASSERT_EQ(Draw(0, destination.Get(), overlay.Get()), S_OK);
    const std::vector<BYTE> result = FramePixels(destination.Get());
    EXPECT_EQ(Pixel(result, 480, 240, 320)[0], 9);
    EXPECT_EQ(Pixel(result, 480, 479, 639)[0], 1);
    EXPECT_EQ(Pixel(result, 480, 240, 300)[0], 1);
}

TEST_F(DrawingTest, RotateSectionGivesAFixedOrAKeyframedAngle)
{
    ASSERT_EQ(Configure("<o><Rotate Angle='30'/></o>"), S_OK);
    EXPECT_FALSE(State().RotatePath());
    // Without Units there is no path, so setting a time leaves the fixed angle alone.
    m_pOverlay->SetTime(4);
    EXPECT_EQ(State().Angle(), 30.0);
    ASSERT_EQ(Configure("<o><Rotate Angle='30' Units='0 45'/></o>"), S_OK);
    EXPECT_TRUE(State().RotatePath());
    EXPECT_EQ(State().Angle(), 30.0) << "until the first SetTime";
    m_pOverlay->SetTime(0);
    EXPECT_EQ(State().Angle(), 0.0) << "a single keyframe gives 0";
    // Keys are pairs of time and angle: 0 degrees at 0 and 90 at 10, hence 45 halfway.
    ASSERT_EQ(Configure("<o><Rotate Units='0 0 10 90'/></o>"), S_OK);
    m_pOverlay->SetTime(5);
    EXPECT_EQ(State().Angle(), 45.0);
    // The path and angle of the previous document must not survive a new one, even when a time is
    // set afterwards.
    ASSERT_EQ(Configure("<o/>"), S_OK);
    m_pOverlay->SetTime(5);
    EXPECT_EQ(State().Angle(), 0.0) << "no section, no rotation";
}

TEST_F(DrawingTest, AlphaLevelCapsTheOverlay)
{
    struct Case {
        const char* level;
        int expected; // blue of a white overlay drawn over black
    };
    // A missing level counts as 0, and 256 is not capped to 255 but draws nothing either.
    const Case cases[] = {{"", 0}, {"AlphaTransparency='255'", 255}, {"AlphaTransparency='128'", 128},
                          {"AlphaTransparency='256'", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ASSERT_EQ(Configure(std::string("<o centerx='2' centery='2' ") + c.level + "/>"), S_OK);
        ComPtr<IVideoFrame> destination = MakeFrame(4, 4, Fill(4, 4, 0, 0, 0, 255));
        ComPtr<IVideoFrame> overlay = MakeFrame(4, 4, Fill(4, 4, 255, 255, 255, 255));
        ASSERT_EQ(Draw(0, destination.Get(), overlay.Get()), S_OK);
        // Byte 5 * 4 is the blue of pixel (1, 1), away from the border. One step of difference is
        // allowed for rounding in the blend.
        EXPECT_NEAR(FramePixels(destination.Get())[5 * 4], c.expected, 1);
    }
}

TEST_F(DrawingTest, PlacementThatIsNotFiniteDrawsNothing)
{
    // 1e300 and -1e39 fit a double but not a float, which ends near 3.4e38. 99999999 fits both and
    // merely lies far off the 8 x 8 frame. In each case the draw reports S_OK and leaves every
    // pixel as it was.
    for (const char* document : {"<o centerx='1e300' AlphaTransparency='255'><Rotate Angle='1e300'/></o>",
                                 "<o centerx='-1e39' centery='5' AlphaTransparency='255'/>",
                                 "<o centerx='99999999' centery='-99999999' AlphaTransparency='255'/>"}) {
        SCOPED_TRACE(document);
        ASSERT_EQ(Configure(document), S_OK);
        const std::vector<BYTE> background = Fill(8, 8, 7, 7, 7, 255);
        ComPtr<IVideoFrame> destination = MakeFrame(8, 8, background);
        ComPtr<IVideoFrame> overlay = MakeFrame(4, 4, Fill(4, 4, 200, 200, 200, 255));
        ASSERT_EQ(Draw(0, destination.Get(), overlay.Get()), S_OK);
        EXPECT_EQ(FramePixels(destination.Get()), background);
    }
}

// The frames are real and the compositor is the recording fake. Members are destroyed in reverse
// order, so the overlay goes before the class registrations it was used with.
class BgraDrawingTest : public ::testing::Test {
protected:
    ScopedClass m_oFrames{CLSID_CVideoFrame, ScopedClass::MediaClass(CLSID_CVideoFrame).Get()};
    FakeCompositorClass m_oCompositor;
    ComPtr<CVideoOverlay> m_pOverlay = ComPtr<CVideoOverlay>::Attach(new CVideoOverlay);
};

TEST_F(BgraDrawingTest, DrawsStraightIntoTheDestination)
{
    ASSERT_EQ(m_pOverlay->SetXML(Document("<bgra centerx='4' centery='2' AlphaTransparency='255'/>").Get()), S_OK);
    ComPtr<IVideoFrame> destination = MakeFrame(8, 4, Fill(8, 4, 1, 1, 1, 255));
    ComPtr<IVideoFrame> overlay = MakeFrame(2, 2, Fill(2, 2, 90, 90, 90, 255));
    ASSERT_EQ(m_pOverlay->DrawFrame(destination.Get(), overlay.Get()), S_OK);
    // No call to the fake means the pixels checked below were written without a compositor.
    EXPECT_TRUE(m_oCompositor.oRecord.oCalls.empty());
    const std::vector<BYTE> result = FramePixels(destination.Get());
    // A 2 x 2 picture centred on (4, 2) covers columns 3 and 4 and rows 1 and 2.
    for (LONG y = 0; y < 4; ++y)
        for (LONG x = 0; x < 8; ++x)
            EXPECT_EQ(result[(y * 8 + x) * 4], (x == 3 || x == 4) && (y == 1 || y == 2) ? 90 : 1) << x << ", " << y;
    // The source picture must come through the draw unchanged.
    EXPECT_EQ(FramePixels(overlay.Get()), Fill(2, 2, 90, 90, 90, 255));
}
