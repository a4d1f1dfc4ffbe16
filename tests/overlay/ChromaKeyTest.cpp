/*
 * Checks how a chroma key document turns into an alpha mask and how that mask shapes the drawn
 * picture. Most tests register a fake effects class, configure the overlay, place a frame in the
 * record's pResult as the processor's answer, draw, and then look at the stored mask and the
 * destination pixels. The record is shared between the test and the fake, so results put there
 * stay until they are replaced or reset. The last test draws with the registered media classes
 * instead and checks that the keyed area matches the picture.
 */
#include "DrawingFixture.h"
#include "FakeEffects.h"

namespace {

// A w x h BGRA picture whose alpha bytes are given, in buffer order.
std::vector<BYTE> WithAlpha(LONG w, LONG h, const std::vector<BYTE>& alpha)
{
    // Starts as opaque white, so pixels beyond the end of alpha keep 255. alpha must not hold more
    // than w * h values.
    std::vector<BYTE> pixels = Fill(w, h, 255, 255, 255, 255);
    for (size_t i = 0; i < alpha.size(); ++i)
        pixels[i * 4 + 3] = alpha[i];
    return pixels;
}

} // namespace

class ChromaKeyTest : public DrawingTest {
protected:
    // Every document sets the transitions up as well; their processors are refused here,
    // so that only the key's processor takes part.
    ChromaKeyTest() { Effects().bAcceptCompose = false; }

    // Declared before m_oEffects, which takes its address. Members are destroyed in reverse order,
    // so the class object outlasts the scoped registration.
    FakeEffectsClass m_oEffectsClass;
    ScopedClass m_oEffects{CLSID_CImageEffects, &m_oEffectsClass};
    EffectsRecord& Effects() { return m_oEffectsClass.oRecord; }
};

TEST_F(ChromaKeyTest, SectionLoadsTheKeyDocument)
{
    struct Case {
        const char* attributes;
        int32_t color, threshold;
    };
    // The hexadecimal text gives 0, so colours have to be written in decimal. A negative threshold
    // is passed on as it is, and missing attributes count as 0.
    const Case cases[] = {{"color='65280' threshold='30'", 65280, 30},
                          {"color='0x00FF00' threshold='-7'", 0, -7},
                          {"", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        ASSERT_EQ(Configure(std::string("<o><ChromokeySetting ") + c.attributes + "/></o>"), S_OK);
        EXPECT_EQ(State().ChromaKey(), 1);
        EXPECT_EQ(State().ChromaColor(), c.color);
        EXPECT_EQ(State().ChromaThreshold(), c.threshold);
        const std::string expected = "<ImageTransform-EffectChromoKeyLevel color=\"" + std::to_string(c.color) +
                                     "\" threshold=\"" + std::to_string(c.threshold) +
                                     "\" composealpha=\"1\" ></ImageTransform-EffectChromoKeyLevel>";
        // The text is plain ASCII, so widening it character by character gives the right UTF-16
        // string.
        EXPECT_EQ(Effects().sLoaded, std::u16string(expected.begin(), expected.end()));
    }
    // A document without the section switches the key off again, so the setting does not carry
    // over.
    ASSERT_EQ(Configure("<o/>"), S_OK);
    EXPECT_EQ(State().ChromaKey(), 0);
    EXPECT_EQ(Effects().nLive, 0) << "a new document releases the processor";
}

TEST_F(ChromaKeyTest, ProcessorThatCannotBeCreatedLeavesTheKeyOff)
{
    m_oEffectsClass.m_bFailCreation = true;
    // A processor that cannot be had does not fail the document; the overlay just goes on without
    // a key.
    ASSERT_EQ(Configure("<o><ChromokeySetting color='1'/></o>"), S_OK);
    EXPECT_EQ(State().ChromaKey(), 0);
}

TEST_F(ChromaKeyTest, MaskGoesOnWithItsRowsReversed)
{
    // The result's first buffer row is keyed out: it is the picture's bottom row.
    ASSERT_EQ(Configure("<o centerx='2' centery='1' AlphaTransparency='255'><ChromokeySetting/></o>"), S_OK);
    // The first four alphas, all 0, are the first row in the buffer.
    Effects().pResult = MakeFrame(4, 2, WithAlpha(4, 2, {0, 0, 0, 0, 255, 255, 255, 255}));
    ComPtr<IVideoFrame> destination = MakeFrame(4, 2, Fill(4, 2, 0, 0, 0, 255));
    ComPtr<IVideoFrame> overlay = MakeFrame(4, 2, Fill(4, 2, 200, 200, 200, 255));
    ASSERT_EQ(Draw(0, destination.Get(), overlay.Get()), S_OK);
    ASSERT_EQ(State().AlphaMaskSize(), 8);
    // The mask keeps the order of the result's buffer; the rows are reversed when it is applied,
    // not when it is stored.
    EXPECT_EQ(std::vector<BYTE>(State().AlphaMask(), State().AlphaMask() + 8),
              (std::vector<BYTE>{0, 0, 0, 0, 255, 255, 255, 255}));
    const std::vector<BYTE> result = FramePixels(destination.Get());
    for (LONG x = 0; x < 4; ++x) {
        EXPECT_EQ(Pixel(result, 4, x, 0)[0], 200) << "top row shows";
        EXPECT_EQ(Pixel(result, 4, x, 1)[0], 0) << "bottom row keyed";
    }
    EXPECT_EQ(Effects().nSources, 1);
    // The record would otherwise keep its reference to the frame after the test's own work is
    // done.
    Effects().pResult.Reset();
}

TEST_F(ChromaKeyTest, MaskAndLevelTogetherGiveTheSmaller)
{
    // The smaller of mask and level counts: min(50, 100) = 50 and min(255, 100) = 100. White over
    // black turns these straight into the byte values below. Multiplying them would give about 20
    // for the first pixel, well outside the tolerance of 1.
    ASSERT_EQ(Configure("<o centerx='1' centery='0.5' AlphaTransparency='100'><ChromokeySetting/></o>"), S_OK);
    Effects().pResult = MakeFrame(2, 1, WithAlpha(2, 1, {50, 255}));
    ComPtr<IVideoFrame> destination = MakeFrame(2, 1, Fill(2, 1, 0, 0, 0, 255));
    ComPtr<IVideoFrame> overlay = MakeFrame(2, 1, Fill(2, 1, 255, 255, 255, 255));
    ASSERT_EQ(Draw(0, destination.Get(), overlay.Get()), S_OK);
    const std::vector<BYTE> result = FramePixels(destination.Get());
    EXPECT_NEAR(result[0], 50, 1);
    EXPECT_NEAR(result[4], 100, 1);
    Effects().pResult.Reset();
}

TEST_F(ChromaKeyTest, MaskStorageFollowsThePixelCount)
{
    ASSERT_EQ(Configure("<o AlphaTransparency='255'><ChromokeySetting/></o>"), S_OK);
    ComPtr<IVideoFrame> destination = MakeFrame(8, 8, Fill(8, 8, 0, 0, 0, 255));
    // Draws a w x h picture with a result of the same size and returns the mask's address
    // afterwards, so that calls can be compared.
    const auto drawWith = [&](LONG w, LONG h) {
        Effects().pResult = MakeFrame(w, h, Fill(w, h, 0, 0, 0, 7));
        ComPtr<IVideoFrame> overlay = MakeFrame(w, h, Fill(w, h, 1, 1, 1, 255));
        EXPECT_EQ(Draw(0, destination.Get(), overlay.Get()), S_OK);
        Effects().pResult.Reset();
        return State().AlphaMask();
    };
    drawWith(4, 2);
    EXPECT_EQ(State().AlphaMaskSize(), 8);
    const BYTE* storage = drawWith(4, 4);
    EXPECT_EQ(State().AlphaMaskSize(), 16);
    // 4 x 4 and 8 x 2 are both 16 pixels; the shape does not matter, just the count. A pointer
    // fetched before a draw with another count must not be used after it.
    EXPECT_EQ(drawWith(8, 2), storage) << "same count, same storage";
    EXPECT_EQ(State().AlphaMask()[15], 7);
}

TEST_F(ChromaKeyTest, ResultsThatAreNotFramesOrTooSmall)
{
    ASSERT_EQ(Configure("<o AlphaTransparency='255'><ChromokeySetting/></o>"), S_OK);
    ComPtr<IVideoFrame> destination = MakeFrame(4, 4, Fill(4, 4, 0, 0, 0, 255));
    ComPtr<IVideoFrame> overlay = MakeFrame(2, 2, Fill(2, 2, 1, 1, 1, 255));
    // Fills the mask with 9, a value that tells old entries from new ones in the two steps that
    // follow.
    Effects().pResult = MakeFrame(2, 2, Fill(2, 2, 0, 0, 0, 9));
    ASSERT_EQ(Draw(0, destination.Get(), overlay.Get()), S_OK);
    // Lives on the stack, so references to it must be gone before the test returns; the count at
    // the end checks that.
    FakeNotAFrame notAFrame;
    Effects().pResult = ComPtr<IUnknown>::Retain(&notAFrame);
    ASSERT_EQ(Draw(0, destination.Get(), overlay.Get()), S_OK);
    EXPECT_EQ(std::vector<BYTE>(State().AlphaMask(), State().AlphaMask() + 4), (std::vector<BYTE>{9, 9, 9, 9}))
        << "the previous mask stays";
    // One pixel for a picture of four: the entry it covers becomes 3, and the other three become
    // 255, not the 9 left from before.
    Effects().pResult = MakeFrame(1, 1, Fill(1, 1, 0, 0, 0, 3));
    ASSERT_EQ(Draw(0, destination.Get(), overlay.Get()), S_OK);
    EXPECT_EQ(std::vector<BYTE>(State().AlphaMask(), State().AlphaMask() + 4), (std::vector<BYTE>{3, 255, 255, 255}))
        << "only what the result holds is read";
    Effects().pResult.Reset();
    EXPECT_EQ(notAFrame.m_nReferences, 0);
}

// Uses the registered media classes, so the key is computed and not supplied by the test.
class GreenScreenTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(OrbelMediaRegisterClasses(), S_OK); }
    void TearDown() override
    {
        // The overlay is let go before the classes are revoked, and the revocation must then
        // succeed.
        m_pOverlay.Reset();
        EXPECT_EQ(OrbelMediaRevokeClasses(), S_OK);
    }
    ComPtr<CVideoOverlay> m_pOverlay = ComPtr<CVideoOverlay>::Attach(new CVideoOverlay);
};

TEST_F(GreenScreenTest, KeyedAreaLinesUpWithThePicture)
{
    // Green above, red below; the key removes the green, and the picture is not mirrored.
    ASSERT_EQ(m_pOverlay->SetXML(Document("<o centerx='4' centery='4' AlphaTransparency='255'>"
                                          "<ChromokeySetting color='65280' threshold='40'/></o>")
                                     .Get()),
              S_OK);
    std::vector<BYTE> picture = Fill(8, 8, 0, 0, 255, 255);
    // The first 8 * 4 pixels are the four upper rows. The inner loop stops before the alpha byte,
    // so they stay opaque.
    for (size_t i = 0; i < 8 * 4; ++i)
        for (size_t c = 0; c < 3; ++c)
            picture[i * 4 + c] = c == 1 ? 255 : 0;
    ComPtr<IVideoFrame> destination = MakeFrame(8, 8, Fill(8, 8, 255, 0, 0, 255));
    ComPtr<IVideoFrame> overlay = MakeFrame(8, 8, picture);
    m_pOverlay->SetTime(0);
    ASSERT_EQ(m_pOverlay->DrawFrame(destination.Get(), overlay.Get()), S_OK);
    const std::vector<BYTE> result = FramePixels(destination.Get());
    for (LONG y = 0; y < 8; ++y) {
        // One sample per row, in column 3; for row 5 that is byte (5 * 8 + 3) * 4 = 172. If the
        // mask were applied upside down, green would stay above and blue would show below, and all
        // eight rows would fail.
        const BYTE* p = &result[(y * 8 + 3) * 4];
        SCOPED_TRACE(y);
        if (y < 4)
            EXPECT_EQ(p[0], 255) << "keyed: the blue destination shows";
        else
            EXPECT_EQ(p[2], 255) << "the red picture stays";
    }
}
