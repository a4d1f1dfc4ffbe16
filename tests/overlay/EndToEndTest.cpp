/*
 * Runs the overlay object on the media library's own frame classes and compares the resulting
 * pixels. SetUp registers the classes before the object is made; TearDown releases the object,
 * revokes the classes and then compares the number of live frames with the one taken at the start.
 * Each test loads a document, sets the time, draws an overlay frame into a destination frame and
 * reads the destination back, so the destination is both input and output.
 */
#include "VideoOverlayProbe.h"
#include "support/RealFrames.h"

#include <orbel/MediaLibrary.h>

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A baseline rather than zero, so that frames already alive before the test do not count
        // against it.
        m_nLiveFrames = OrbelMediaLiveFrames();
        ASSERT_EQ(OrbelMediaRegisterClasses(), S_OK);
        m_pOverlay = ComPtr<CVideoOverlay>::Attach(new CVideoOverlay);
    }
    void TearDown() override
    {
        // The object goes first, so that whatever it holds is released before the classes are
        // revoked and the frames counted.
        m_pOverlay.Reset();
        EXPECT_EQ(OrbelMediaRevokeClasses(), S_OK);
        EXPECT_EQ(OrbelMediaLiveFrames(), m_nLiveFrames) << "no frame outlives the test";
    }

    LONG m_nLiveFrames = 0;
    ComPtr<CVideoOverlay> m_pOverlay;
};

TEST_F(EndToEndTest, OverlayIsComposedIntoTheDestinationAtTheOrigin)
{
    // A 2 x 2 overlay centred on (1, 1) has its corner at 1 - 2 / 2 = 0 in both directions.
    ASSERT_EQ(m_pOverlay->SetXML(Document("<o centerx='1' centery='1' AlphaTransparency='255'/>").Get()), S_OK);
    const std::vector<BYTE> background = Fill(4, 3, 10, 20, 30, 255);
    ComPtr<IVideoFrame> destination = MakeFrame(4, 3, background);
    std::vector<BYTE> overlayPixels = Fill(2, 2, 200, 100, 50, 255);
    overlayPixels[3 * 4 + 3] = 0; // the last overlay pixel is transparent
    ComPtr<IVideoFrame> overlay = MakeFrame(2, 2, overlayPixels);
    ASSERT_TRUE(destination && overlay);
    // Taken once both frames exist, so an equal count after the draw means that no frame made
    // during the call survives it.
    const LONG liveBefore = OrbelMediaLiveFrames();

    ASSERT_EQ(m_pOverlay->SetTime(0.0), S_OK);
    ASSERT_EQ(m_pOverlay->DrawFrame(destination.Get(), overlay.Get()), S_OK);
    EXPECT_EQ(OrbelMediaLiveFrames(), liveBefore);

    const std::vector<BYTE> result = FramePixels(destination.Get());
    ASSERT_EQ(result.size(), background.size());
    for (LONG y = 0; y < 3; ++y) {
        for (LONG x = 0; x < 4; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
            const size_t i = (static_cast<size_t>(y) * 4 + x) * 4;
            // Pixel (1, 1) lies under the overlay but keeps the background, because the overlay's
            // alpha there is 0.
            const bool covered = x < 2 && y < 2 && !(x == 1 && y == 1);
            EXPECT_EQ(result[i], covered ? 200 : 10);
            EXPECT_EQ(result[i + 1], covered ? 100 : 20);
            EXPECT_EQ(result[i + 2], covered ? 50 : 30);
        }
    }
    EXPECT_EQ(FramePixels(overlay.Get()), overlayPixels) << "the overlay frame is not changed";
}

TEST_F(EndToEndTest, ScaledOverlayFollowsItsPathAtHalfSize)
{
    // The path runs from (10, 10) at time 0 to (50, 30) at time 10, which is 4 pixels across and 2
    // down per unit of time. The factor is 0.5 at both ends of its range, so the size is the same
    // in every round.
    ASSERT_EQ(m_pOverlay->SetXML(Document("<o AlphaTransparency='255'><Scale Units='0 0.5 100 0.5'/>"
                                          "<Move Path='0 10 10 10 50 30'/></o>")
                                     .Get()),
              S_OK);
    // 8 x 8, the left half red and the right half blue: at half size 4 x 4, split alike.
    std::vector<BYTE> overlayPixels = Fill(8, 8, 0, 0, 255, 255);
    // The colours meet at x = 4, an even column, so each 2 x 2 block that shrinks to one pixel has
    // a single colour and exact values can be expected.
    for (size_t y = 0; y < 8; ++y)
        for (size_t x = 4; x < 8; ++x)
            overlayPixels[(y * 8 + x) * 4 + 0] = 255, overlayPixels[(y * 8 + x) * 4 + 2] = 0;
    ComPtr<IVideoFrame> overlay = MakeFrame(8, 8, overlayPixels);
    ASSERT_TRUE(overlay);
    for (int t = 0; t < 10; ++t) {
        SCOPED_TRACE(testing::Message() << "t = " << t);
        // A new destination each round, since drawing changes it and the picture of the previous
        // time would remain beside the new one.
        ComPtr<IVideoFrame> destination = MakeFrame(64, 48, Fill(64, 48, 0, 0, 0, 255));
        ASSERT_TRUE(destination);
        ASSERT_EQ(m_pOverlay->SetTime(t), S_OK);
        ASSERT_EQ(m_pOverlay->DrawFrame(destination.Get(), overlay.Get()), S_OK);
        // The path's centre at t, whole pixels: the 4 x 4 picture covers [c - 2, c + 2).
        const int cx = 10 + 4 * t, cy = 10 + 2 * t;
        const std::vector<BYTE> result = FramePixels(destination.Get());
        ASSERT_EQ(result.size(), 64u * 48 * 4);
        int mismatches = 0;
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 64; ++x) {
                // At t = 3 the centre is (22, 16), so columns 20 to 23 and rows 14 to 17 are
                // covered, red up to column 21 and blue from 22. Even at t = 9 the picture ends at
                // column 47 and row 29, inside the 64 x 48 frame, so nothing is clipped.
                const bool covered = x >= cx - 2 && x < cx + 2 && y >= cy - 2 && y < cy + 2;
                const BYTE blue = covered && x >= cx ? 255 : 0;
                const BYTE red = covered && x < cx ? 255 : 0;
                const BYTE* p = &result[(static_cast<size_t>(y) * 64 + x) * 4];
                if (p[0] != blue || p[1] != 0 || p[2] != red) {
                    ADD_FAILURE() << "pixel " << x << ", " << y << ": " << int{p[0]} << " " << int{p[1]} << " "
                                  << int{p[2]};
                    // The fifth mismatch in a round ends the whole test, including the later times
                    // and the check of the overlay frame, to keep the output short.
                    if (++mismatches == 5)
                        return;
                }
            }
        }
    }
    EXPECT_EQ(FramePixels(overlay.Get()), overlayPixels) << "the overlay frame is not changed";
}

TEST_F(EndToEndTest, OverlayThatCannotBeScaledKeepsItsSize)
{
    // A factor of 0 asks for a 0 x 0 frame, which the converter refuses: the variable
    // still holds the overlay, drawn at its own size.
    ASSERT_EQ(m_pOverlay->SetXML(Document("<o centerx='4' centery='4' AlphaTransparency='255'>"
                                          "<Scale Units='0 0 10 0'/></o>")
                                     .Get()),
              S_OK);
    ComPtr<IVideoFrame> destination = MakeFrame(8, 8, Fill(8, 8, 0, 0, 0, 255));
    ComPtr<IVideoFrame> overlay = MakeFrame(4, 4, Fill(4, 4, 0, 255, 0, 255));
    ASSERT_TRUE(destination && overlay);
    ASSERT_EQ(m_pOverlay->SetTime(0), S_OK);
    ASSERT_EQ(m_pOverlay->DrawFrame(destination.Get(), overlay.Get()), S_OK);
    const std::vector<BYTE> result = FramePixels(destination.Get());
    int green = 0;
    for (size_t i = 0; i < result.size(); i += 4)
        green += result[i + 1] == 255;
    // 4 x 4 pixels at full green: the overlay has kept its size.
    EXPECT_EQ(green, 16);
    // Byte 1 of pixel (2, 2) is its green value; that pixel is the corner of a 4 x 4 picture
    // centred on (4, 4), as 4 - 4 / 2 = 2.
    EXPECT_EQ(result[(2 * 8 + 2) * 4 + 1], 255) << "centred on (4, 4)";
}
