// The "Scale" reader and the scale stage, seen through recording fakes of the converter
// and its format description.
#include "FakeScaling.h"
#include "VideoOverlayProbe.h"

#include <string>
#include <vector>

namespace {

// A frame with its own aspect pair and colour-space code.
class DescribedFrame : public FakeFrame {
public:
    // The aspect pair and code differ from FakeFrame's fixed answers, so a test can tell that the
    // values passed on were read from this overlay.
    DescribedFrame(LONG w, LONG h, LONG aspectX, LONG aspectY, LONG code)
        : FakeFrame(w, h), m_nAspectX(aspectX), m_nAspectY(aspectY), m_nCode(code)
    {
    }
    // Stores first and then yields S_OK through the comma. Unlike the base version it needs a
    // valid pointer.
    HRESULT STDMETHODCALLTYPE GetAspectRatioX(LONG* p) override { return (*p = m_nAspectX), S_OK; }
    HRESULT STDMETHODCALLTYPE GetAspectRatioY(LONG* p) override { return (*p = m_nAspectY), S_OK; }
    HRESULT STDMETHODCALLTYPE GetColorSpace(LONG* p) override { return (*p = m_nCode), S_OK; }

private:
    LONG m_nAspectX, m_nAspectY, m_nCode;
};

} // namespace

class ScaleTest : public OverlayTest {
protected:
    // m_pOverlay belongs to the base fixture, whose members outlive those declared here. Left to
    // itself it would release the converter and format after m_oRecord, which counts them, was
    // destroyed.
    void TearDown() override { m_pOverlay.Reset(); } // before the record goes

    // Configures the scale keys, sets the time and draws pOverlay over m_oFrame once.
    HRESULT DrawScaled(const std::string& units, double t, IVideoFrame* pOverlay)
    {
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_EQ(Configure("<o AlphaTransparency='255'><Scale Units='" + units + "'/></o>"), S_OK);
        EXPECT_TRUE(State().ScaleOn());
        // Drops what was recorded while the document was read, so that the list starts with this
        // draw.
        m_oRecord.oCalls.clear();
        m_pOverlay->SetTime(t);
        return m_pOverlay->DrawFrame(&m_oFrame, pOverlay);
    }
    // This list is not cleared by DrawScaled, so it grows over several draws in one test.
    const std::vector<CompositorCall>& Composed() const { return m_oCompositorClass.oRecord.oCalls; }

    // Declared before the two class fakes that refer to it, and so destroyed after them.
    ScalingRecord m_oRecord;
    ScalingFakeClass<FakeFrameConverter> m_oConverters{CLSID_CFrameConverter, m_oRecord};
    ScalingFakeClass<FakeVideoFormat> m_oFormats{CLSID_CVideoFormat, m_oRecord};
    FakeFrame m_oFrame{64, 48};
};

TEST_F(ScaleTest, ReaderCreatesThePairOrNothing)
{
    ASSERT_EQ(Configure("<o><Scale Units='0 1 10 2'/></o>"), S_OK);
    EXPECT_TRUE(State().ScaleOn());
    // The converter and the format description, one of each.
    EXPECT_EQ(m_oRecord.nLive, 2);
    m_pOverlay->SetTime(5);
    EXPECT_DOUBLE_EQ(State().Scale(), 1.5);

    // Lets one of the two creations fail at a time. Reading still succeeds, but scaling is off,
    // the half that was created is released, and the factor stays 1.0 whatever the time.
    for (auto* pFailing : {&m_oConverters.m_bFailCreation, &m_oFormats.m_bFailCreation}) {
        *pFailing = true;
        ASSERT_EQ(Configure("<o><Scale Units='0 1 10 2'/></o>"), S_OK);
        EXPECT_FALSE(State().ScaleOn());
        EXPECT_FALSE(State().HoldsScaleComponents());
        EXPECT_EQ(m_oRecord.nLive, 0) << "nothing half-made is kept";
        m_pOverlay->SetTime(5);
        EXPECT_EQ(State().Scale(), 1.0);
        *pFailing = false;
    }
    ASSERT_EQ(Configure("<o><Scale/></o>"), S_OK);
    ASSERT_EQ(Configure("<o/>"), S_OK);
    EXPECT_FALSE(State().ScaleOn());
    EXPECT_EQ(m_oRecord.nLive, 0) << "a new document lets the pair go";
}

TEST_F(ScaleTest, FactorFollowsTheKeysAndKeepsItsLastValue)
{
    struct Case {
        const char* units;
        std::vector<double> times;
        double factor;
    };
    // In the third case the 1.5 reached at time 5 stays: neither the last key's own time, 10, nor
    // 20 gives a new value. A single key never gives one, so "3 0.5" leaves the initial 1.0.
    const Case cases[] = {
        {"0 1 10 2", {5}, 1.5},           {"0 1 10 2", {0}, 1.0},
        {"0 1 10 2", {0, 5, 10, 20}, 1.5}, {"3 0.5", {0, 3, 5}, 1.0},
        {"", {0, 1}, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        ASSERT_EQ(Configure(std::string("<o><Scale Units='") + c.units + "'/></o>"), S_OK);
        // The times are applied in order and only the final factor is checked, since each SetTime
        // may keep what the one before it left.
        for (double t : c.times)
            m_pOverlay->SetTime(t);
        EXPECT_DOUBLE_EQ(State().Scale(), c.factor);
    }
}

TEST_F(ScaleTest, StageAsksForEvenSizesOfTheSinglePrecisionFactor)
{
    struct Case {
        const char* units;
        LONG w, h, scaledW, scaledH;
    };
    // Odd results drop to the even size nearer zero: 721 gives 720. With 0.7f, 100 comes to just
    // under 70 and so gives 68, where an exact 0.7 would give 70. Negative sizes keep their sign,
    // and huge ones stop at INT32_MIN or at 2147483646, the largest even LONG. Each factor is
    // written as two equal keys because a single key sets none.
    const Case cases[] = {
        {"", 721, 577, 720, 576},
        {"0 1 1 1", 720, 576, 720, 576},
        {"0 0.5 1 0.5", 720, 576, 360, 288},
        {"0 0.7 1 0.7", 100, 10, 68, 6}, // 0.7f lies just below 0.7
        {"0 0 1 0", 720, 576, 0, 0},
        {"0 -0.5 1 -0.5", 720, 576, -360, -288},
        {"0 -1e300 1 -1e300", 2, 3, INT32_MIN, INT32_MIN},
        // Far more than any draw can afford, and a description that cannot take a
        // window: described, never converted.
        {"0 1e30 1 1e30", 2, 3, 2147483646, 2147483646},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        DescribedFrame overlay(c.w, c.h, 4, 3, CSP_BGRA | CSP_VFLIP);
        ASSERT_EQ(DrawScaled(c.units, 0, &overlay), S_OK);
        // Compared as a whole, so the order counts too: defaults come before the individual
        // values, and the description is complete before SetFormat and Convert.
        std::vector<std::string> expected = {
            "SetDefaults",       "SetWidth " + std::to_string(c.scaledW), "SetHeight " + std::to_string(c.scaledH),
            "SetAspectRatioX 4", "SetAspectRatioY 3", "SetColorSpace " + std::to_string(CSP_BGRA | CSP_VFLIP)};
        // Only the 1e30 case lies above this bound. Its list ends with the colour space, yet the
        // draw still returns S_OK; zero and negative sizes do go on to Convert.
        if (c.scaledW < (1 << 20)) {
            expected.push_back("SetFormat");
            expected.push_back("Convert");
        }
        EXPECT_EQ(m_oRecord.oCalls, expected);
    }
}

TEST_F(ScaleTest, ConvertedFrameReplacesTheOverlay)
{
    // Half of 100 x 50 is 50 x 25, made even as 50 x 24.
    FakeFrame overlay(100, 50), scaled(50, 24);
    m_oRecord.pResult = &scaled;
    ASSERT_EQ(DrawScaled("0 0.5 1 0.5", 0, &overlay), S_OK);
    EXPECT_EQ(m_oRecord.pSource, static_cast<IUnknown*>(&overlay));
    EXPECT_EQ(m_oRecord.pEntry, static_cast<IUnknown*>(&overlay)) << "the overlay's own reference goes in";
    ASSERT_EQ(Composed().size(), 1u);
    EXPECT_EQ(Composed()[0].pOverlay, &scaled);
    // The fakes start at 0 references, so a sum of 0 after the draw shows that all three frames
    // were let go.
    EXPECT_EQ(overlay.m_nReferences + scaled.m_nReferences + m_oFrame.m_nReferences, 0);
    EXPECT_FALSE(State().HoldsFrames());
}

TEST_F(ScaleTest, OverlayStaysWhenTheConversionGivesNoFrame)
{
    FakeNotAFrame notAFrame;
    IUnknown* const results[] = {nullptr, &notAFrame}; // a failure, an object that is no frame
    for (IUnknown* pResult : results) {
        FakeFrame overlay(100, 50);
        m_oRecord.pResult = pResult;
        // The compositor's list carries over from the first pass, so each pass checks for exactly
        // one more call.
        const size_t nBefore = Composed().size();
        ASSERT_EQ(DrawScaled("0 0.5 1 0.5", 0, &overlay), S_OK);
        ASSERT_EQ(Composed().size(), nBefore + 1);
        EXPECT_EQ(Composed().back().pOverlay, &overlay);
        EXPECT_EQ(overlay.m_nReferences + notAFrame.m_nReferences, 0);
    }
}

TEST_F(ScaleTest, StrictFailuresEndTheDrawAndReleaseTheFrames)
{
    // Makes SetDefaults and SetFormat fail in turn. Unlike a conversion without a result, these
    // errors reach the caller and nothing is composed, but the overlay stays configured.
    for (HRESULT* pFailing : {&m_oRecord.hrDefaults, &m_oRecord.hrSetFormat}) {
        FakeFrame overlay(100, 50);
        *pFailing = E_OUTOFMEMORY;
        EXPECT_EQ(DrawScaled("0 0.5 1 0.5", 0, &overlay), E_OUTOFMEMORY);
        EXPECT_EQ(overlay.m_nReferences + m_oFrame.m_nReferences, 0);
        EXPECT_TRUE(Composed().empty());
        EXPECT_TRUE(State().Configured());
        *pFailing = S_OK;
    }
}
