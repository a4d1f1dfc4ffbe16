#include "VideoOverlayProbe.h"
#include "support/RealFrames.h"

#include <orbel/MediaLibrary.h>

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_nLiveFrames = OrbelMediaLiveFrames();
        ASSERT_EQ(OrbelMediaRegisterClasses(), S_OK);
        m_pOverlay = ComPtr<CVideoOverlay>::Attach(new CVideoOverlay);
    }
    void TearDown() override
    {
        m_pOverlay.Reset();
        EXPECT_EQ(OrbelMediaRevokeClasses(), S_OK);
        EXPECT_EQ(OrbelMediaLiveFrames(), m_nLiveFrames) << "no frame outlives the test";
    }

    LONG m_nLiveFrames = 0;
    ComPtr<CVideoOverlay> m_pOverlay;
};

TEST_F(EndToEndTest, OverlayIsComposedIntoTheDestinationAtTheOrigin)
{
    ASSERT_EQ(m_pOverlay->SetXML(Document("<o centerx='1' centery='1' AlphaTransparency='255'/>").Get()), S_OK);
    const std::vector<BYTE> background = Fill(4, 3, 10, 20, 30, 255);
    ComPtr<IVideoFrame> destination = MakeFrame(4, 3, background);
    std::vector<BYTE> overlayPixels = Fill(2, 2, 200, 100, 50, 255);
    overlayPixels[3 * 4 + 3] = 0; // the last overlay pixel is transparent
    ComPtr<IVideoFrame> overlay = MakeFrame(2, 2, overlayPixels);
    ASSERT_TRUE(destination && overlay);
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
            const bool covered = x < 2 && y < 2 && !(x == 1 && y == 1);
            EXPECT_EQ(result[i], covered ? 200 : 10);
            EXPECT_EQ(result[i + 1], covered ? 100 : 20);
            EXPECT_EQ(result[i + 2], covered ? 50 : 30);
        }
    }
    EXPECT_EQ(FramePixels(overlay.Get()), overlayPixels) << "the overlay frame is not changed";
}
