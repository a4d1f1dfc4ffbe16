/*
 * Checks that SetTime stores the time with or without a document, and that loading a document sets
 * it back to 0.
 */
#include "VideoOverlayProbe.h"

TEST_F(OverlayTest, SetTimeBeforeAnyDocumentOnlyStoresTheTime)
{
    EXPECT_EQ(m_pOverlay->SetTime(3.25), S_OK);
    EXPECT_EQ(State().Time(), 3.25);
    EXPECT_EQ(State().CenterX(), 0.0);
    EXPECT_EQ(State().Scale(), 1.0);
    EXPECT_EQ(State().Angle(), 0.0);
    EXPECT_FALSE(State().Configured());
}

TEST_F(OverlayTest, CentreWithoutMotionStaysWhereTheDocumentPutIt)
{
    ASSERT_EQ(Configure("<o centerx='320' centery='240' StartTime='0' EndTime='10'/>"), S_OK);
    // The times lie before, on, inside and far past the window 0 to 10: no time moves a centre
    // that has no move path.
    for (double t : {-1.0, 0.0, 2.5, 10.0, 1e300}) {
        EXPECT_EQ(m_pOverlay->SetTime(t), S_OK);
        EXPECT_EQ(State().CenterX(), 320.0);
        EXPECT_EQ(State().CenterY(), 240.0);
    }
}

TEST_F(OverlayTest, NewDocumentResetsTheTime)
{
    m_pOverlay->SetTime(7.0);
    ASSERT_EQ(Configure("<o/>"), S_OK);
    EXPECT_EQ(State().Time(), 0.0);
}
