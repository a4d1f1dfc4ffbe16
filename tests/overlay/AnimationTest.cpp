// The motion readers, and how the Bezier curve, the move path and the spiral preset
// meet in SetTime.
#include "VideoOverlayProbe.h"

#include <string>

namespace {

// The cubic from (0, 0) through (100, 0) and (100, 100) to (0, 100) over 0 … 10.
const std::string kBezier = "<CubicBezierCurve Time='0 10' Points='0 0 100 0 100 100 0 100'/>";
// The spiral of two curls of radius 100 over 0 … 10.
const std::string kSpiral =
    "<MovePreset PresetName='Spiral' TimeBegin='0' TimeEnd='10' CurlsCount='2' SpiralRadius='100'/>";

struct Position {
    double t, x, y;
};

} // namespace

class AnimationTest : public OverlayTest {
protected:
    // Runs SetTime at each time in turn and checks the centre after each.
    void ExpectCentres(const std::string& document, std::initializer_list<Position> positions)
    {
        SCOPED_TRACE(document);
        ASSERT_EQ(Configure(document), S_OK);
        for (const Position& p : positions) {
            SCOPED_TRACE(testing::Message() << "t = " << p.t);
            EXPECT_EQ(m_pOverlay->SetTime(p.t), S_OK);
            EXPECT_NEAR(State().CenterX(), p.x, 1e-9);
            EXPECT_NEAR(State().CenterY(), p.y, 1e-9);
        }
    }
};

TEST_F(AnimationTest, ReadersSwitchTheirFeatures)
{
    struct Case {
        std::string sDocument;
        bool bMove, bBezier, bPreset;
        int32_t nInterpolation;
    };
    const Case cases[] = {
        {"<o><Move Path='0 1 2' TypeInterpolation='7'/></o>", true, false, false, 7},
        {"<o><Move/></o>", true, false, false, 0},
        {"<o><g><Move Path='0 1 2'/></g></o>", false, false, false, 0},
        {"<o><move Path='0 1 2'/></o>", false, false, false, 0},
        {"<o><MovePreset PresetName='spiral' TimeEnd='10' CurlsCount='1'/></o>", true, false, false, 0},
        {"<o><MovePreset/></o>", true, false, false, 0},
        {"<o>" + kBezier + "</o>", false, true, false, 0},
        {"<o><CubicBezierCurve Time='5' Points='0 0 1 1 2 2 3 3'/></o>", false, false, false, 0},
        {"<o><CubicBezierCurve Time='0 1' Points=''/></o>", false, false, false, 0},
        {"<o><CubicBezierCurve Points='0 0 1 1 2 2 3 3'/></o>", false, false, false, 0},
        {"<o><CubicBezierCurve Time='0 1' Points='0 0 1 1 2 2'/></o>", false, false, false, 0},
        {"<o>" + kSpiral + "</o>", true, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sDocument);
        ComPtr<CVideoOverlay> pFresh = ComPtr<CVideoOverlay>::Attach(new CVideoOverlay);
        ASSERT_EQ(pFresh->SetXML(Document(c.sDocument).Get()), S_OK);
        const CVideoOverlayProbe state(*pFresh.Get());
        EXPECT_EQ(state.MoveOn(), c.bMove);
        EXPECT_EQ(state.BezierOn(), c.bBezier);
        EXPECT_EQ(state.PresetActive(), c.bPreset);
        EXPECT_EQ(state.Interpolation(), c.nInterpolation);
    }
}

TEST_F(AnimationTest, MovePathAndCurveSetTheCentre)
{
    ExpectCentres("<o centerx='7' centery='8'><Move Path='0 100 200 10 300 400'/></o>",
                  {{5, 200, 300}, {0, 100, 200}, {2.5, 150, 250}, {10, 150, 250}, {12, 150, 250}, {-1, 150, 250}});
    ExpectCentres("<o centerx='7' centery='8'><Move Path='0 100 200 10 300 400' TypeInterpolation='3'/></o>",
                  {{2.5, 150, 250}, {5, 200, 300}});
    ExpectCentres("<o centerx='7' centery='8'><Move Path='3 50 60'/></o>", {{3, 7, 8}, {0, 7, 8}});
    ExpectCentres("<o centerx='7' centery='8'>" + kBezier + "</o>",
                  {{-1, 7, 8}, {0, 0, 0}, {2.5, 56.25, 15.625}, {5, 75, 50}, {7.5, 56.25, 84.375}, {10, 56.25, 84.375}});
}

TEST_F(AnimationTest, MovePathOverridesTheCurveWhereBothApply)
{
    // The path covers 0 … 4 only; after it the curve's position stands.
    ExpectCentres("<o>" + kBezier + "<Move Path='0 100 200 4 300 400'/></o>",
                  {{2, 200, 300}, {0, 100, 200}, {5, 75, 50}, {4, 72, 35.2}});
}

TEST_F(AnimationTest, SpiralWindsAroundThePathPosition)
{
    // The path rewrites the centre on every call, so the offsets do not add up.
    ExpectCentres("<o>" + kSpiral + "<Move Path='0 100 100 10 300 100'/></o>",
                  {{5, 200 - 31, 100}, {5, 200 - 31, 100}, {2.5, 150, 100 + 15}, {1, 120 + 5, 100 + 3}});
    // "MovePreset" switches the move path on; the keyframes of the document before are
    // gone, so the curve's position stands.
    ExpectCentres("<o>" + kSpiral + kBezier + "</o>", {{5, 75 - 31, 50}, {5, 75 - 31, 50}});
}

TEST_F(AnimationTest, SpiralOffsetsAddUpWithoutAPath)
{
    ExpectCentres("<o centerx='100' centery='50'>" + kSpiral + "</o>",
                  {{2.5, 100, 65}, {5, 69, 65}, {5, 38, 65}, {11, 38, 65}, {-1, 38, 65}});
    // A path without a value for t leaves the centre to the preset too.
    ExpectCentres("<o centerx='100' centery='50'>" + kSpiral + "<Move Path='20 0 0 30 0 0'/></o>",
                  {{2.5, 100, 65}, {5, 69, 65}});
}

TEST_F(AnimationTest, SpiralOutlivesALaterDocument)
{
    ASSERT_EQ(Configure("<o>" + kSpiral + "</o>"), S_OK);
    ExpectCentres("<o centerx='10' centery='20'/>", {{5, -21, 20}, {7.5, -21, -27}});
    EXPECT_TRUE(State().PresetActive());
    EXPECT_FALSE(State().MoveOn());
    // A later spiral replaces the values: three curls give (-27, 8) at t = 3.
    ExpectCentres("<o centerx='10' centery='20'><MovePreset PresetName='Spiral' TimeEnd='10' CurlsCount='3' "
                  "SpiralRadius='100'/></o>",
                  {{3, -17, 28}});
    // Another name leaves the spiral as it was.
    ExpectCentres("<o centerx='10' centery='20'><MovePreset PresetName='Circle' TimeEnd='1'/></o>", {{10, -85, 20}});
}

TEST_F(AnimationTest, CurveOfAnEarlierDocumentNoLongerMoves)
{
    ASSERT_EQ(Configure("<o>" + kBezier + "</o>"), S_OK);
    ExpectCentres("<o centerx='7' centery='8'/>", {{5, 7, 8}});
    EXPECT_FALSE(State().BezierOn());
    // An empty list keeps the old segments but leaves the curve off.
    ExpectCentres("<o centerx='7' centery='8'><CubicBezierCurve Time='' Points='1 1 2 2 3 3 4 4'/></o>", {{5, 7, 8}});
}

TEST_F(AnimationTest, SpiralOfOneInstantDoesNotMove)
{
    ExpectCentres("<o centerx='10' centery='20'><MovePreset PresetName='Spiral' TimeBegin='4' TimeEnd='4' "
                  "CurlsCount='2' SpiralRadius='100'/></o>",
                  {{4, 10, 20}, {3.5, 10, 20}, {4.5, 10, 20}});
    EXPECT_TRUE(State().PresetActive());
}
