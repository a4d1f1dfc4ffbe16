/*
 * Drives DrawFrame with two fake frames that count their queries, references and writes, and with
 * a compositor that records its calls. SetUp gives the overlay an accepted configuration, and a
 * test that needs another state calls Configure again before it draws. The tests then compare the
 * returned code with what the fakes saw, so that both the result and the handling of references
 * are checked on success, refusal and failure.
 */
#include "VideoOverlayProbe.h"

class DrawFrameTest : public OverlayTest {
protected:
    void SetUp() override { ASSERT_EQ(Configure("<o centerx='10' centery='20' AlphaTransparency='255'/>"), S_OK); }

    // Both frames belong to the fixture, so a reference still counted after a draw would outlive
    // its frame.
    FakeFrame m_oFrame{640, 480};
    FakeFrame m_oRefFrame{100, 50};
    std::vector<CompositorCall>& Calls() { return m_oCompositorClass.oRecord.oCalls; }
};

TEST_F(DrawFrameTest, NullArgumentQueriesNothing)
{
    EXPECT_EQ(m_pOverlay->DrawFrame(nullptr, &m_oRefFrame), S_FALSE);
    EXPECT_EQ(m_pOverlay->DrawFrame(&m_oFrame, nullptr), S_FALSE);
    EXPECT_EQ(m_pOverlay->DrawFrame(nullptr, nullptr), S_FALSE);
    EXPECT_EQ(m_oFrame.m_nQueries + m_oRefFrame.m_nQueries, 0);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(DrawFrameTest, ComposesOnceAtTheOriginAndKeepsNoReference)
{
    // Three rounds with the reference checks inside the loop: a reference that the next draw would
    // drop still shows.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(m_pOverlay->DrawFrame(&m_oFrame, &m_oRefFrame), S_OK);
        EXPECT_EQ(m_oFrame.m_nReferences, 0);
        EXPECT_EQ(m_oRefFrame.m_nReferences, 0);
        EXPECT_FALSE(State().HoldsFrames());
    }
    ASSERT_EQ(Calls().size(), 3u);
    for (const CompositorCall& call : Calls()) {
        EXPECT_EQ(call.pDestination, &m_oFrame);
        EXPECT_EQ(call.pOverlay, &m_oRefFrame);
        // The position is (0, 0) although the configured centre (10, 20) would put the corner of a
        // 100 x 50 overlay at (-40, -5).
        EXPECT_EQ(call.nX, 0);
        EXPECT_EQ(call.nY, 0);
        EXPECT_EQ(call.nFlags, 0);
    }
    // The size kept is the destination's, not the 100 x 50 of the overlay, and it stays after the
    // frames are let go.
    EXPECT_EQ(State().FrameWidth(), 640);
    EXPECT_EQ(State().FrameHeight(), 480);
    EXPECT_EQ(m_oFrame.m_nWrites + m_oRefFrame.m_nWrites, 0) << "the pipeline itself changes no frame";
}

TEST_F(DrawFrameTest, BgraModeNeverComposes)
{
    ASSERT_EQ(Configure("<bgra AlphaTransparency='255'/>"), S_OK);
    EXPECT_EQ(m_pOverlay->DrawFrame(&m_oFrame, &m_oRefFrame), S_OK);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(m_oFrame.m_nReferences + m_oRefFrame.m_nReferences, 0);
}

TEST_F(DrawFrameTest, FailingCompositionReleasesEverythingAndDoesNotEscape)
{
    m_oCompositorClass.oRecord.hrDraw = E_OUTOFMEMORY;
    EXPECT_EQ(m_pOverlay->DrawFrame(&m_oFrame, &m_oRefFrame), E_OUTOFMEMORY);
    EXPECT_EQ(m_oFrame.m_nReferences + m_oRefFrame.m_nReferences, 0);
    EXPECT_FALSE(State().HoldsFrames());
    EXPECT_TRUE(State().Configured());
    m_oCompositorClass.oRecord.hrDraw = S_OK;
    EXPECT_EQ(m_pOverlay->DrawFrame(&m_oFrame, &m_oRefFrame), S_OK) << "the object still works";
    // The failed composition is recorded too, so one failure and one success make two calls.
    EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(DrawFrameTest, ArgumentThatIsNotAFrameIsRefusedAndReleased)
{
    FakeNotAFrame notAFrame;
    EXPECT_EQ(m_pOverlay->DrawFrame(&m_oFrame, &notAFrame), E_NOINTERFACE);
    EXPECT_EQ(m_pOverlay->DrawFrame(&notAFrame, &m_oRefFrame), E_NOINTERFACE);
    // Only the second call passes m_oRefFrame, and there the destination is refused first.
    EXPECT_EQ(m_oRefFrame.m_nQueries, 0) << "the overlay is not queried once the destination failed";
    EXPECT_EQ(m_oFrame.m_nReferences + m_oRefFrame.m_nReferences + notAFrame.m_nReferences, 0);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(DrawFrameTest, UnconfiguredObjectLeavesTheFramesUntouched)
{
    // The unterminated document gives S_FALSE and also ends the configuration that SetUp made.
    ASSERT_EQ(Configure("<o"), S_FALSE);
    EXPECT_EQ(m_pOverlay->DrawFrame(&m_oFrame, &m_oRefFrame), S_FALSE);
    EXPECT_EQ(m_oFrame.m_nQueries + m_oRefFrame.m_nQueries, 0);
    EXPECT_TRUE(Calls().empty());
}
