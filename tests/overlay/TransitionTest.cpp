// The transitions' set-up, windows, effect times, inputs and frame hand-over, seen
// through a recording processor. The frames are fakes without pixels: the capture and
// the rotation stage cannot draw them, so the compositor receives the overlay frame as
// the transition stage left it.
#include "FakeEffects.h"
#include "SwitchableClass.h"
#include "VideoOverlayProbe.h"

#include <orbel/MediaLibrary.h>

namespace {

// Widens byte by byte, which is right for ASCII only; the descriptions compared here hold nothing
// else.
std::u16string Wide(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

// The text a processor is expected to load for a section, compared character by character, so
// spacing and quotes count. The length is passed as text because it carries six decimals: Time='2'
// effectid='7' becomes Time="2.000000" effectid="7".
std::string Description(const char* sLength, int32_t nEffect)
{
    return std::string("<VideoCompose Time=\"") + sLength + "\" effectid=\"" + std::to_string(nEffect) +
           "\" AudioEffectID=\"0\" />";
}

// Instances are numbered from 0 in the order of their creation, so -1 can stand for no processor.
constexpr int kNone = -1;
constexpr int kBegin = 0; // the processor made first
constexpr int kEnd = 1;

// Times given to SetTime count from the overlay's start, not from the document's 0. The overlay
// lasts 20 - 10 = 10, so the start window runs from 0 to 2 and the end window from 10 - 3 = 7 to
// 10.
const char* const kTenToTwenty = "<o StartTime='10' EndTime='20' AlphaTransparency='255'>"
                                 "<VideoComposeBegin Time='2' effectid='7'/><VideoComposeEnd Time='3' effectid='9'/>"
                                 "</o>";

} // namespace

// Puts an overlay between fake frames, a fake compositor and recording processors, while the
// background frames are real ones whose creation can be refused. Tests configure the overlay,
// clear the record, call SetTime or Draw and then read which processor was called and with what.
// The record grows until it is cleared, so a check on one call needs the clearing before it.
class TransitionTest : public ::testing::Test {
protected:
    // The frame count is taken as a baseline here, before any document makes a placeholder; later
    // checks compare against it. The record's reference to m_oResult is the one that
    // ExpectNothingHeld allows.
    void SetUp() override
    {
        m_nLiveFrames = OrbelMediaLiveFrames();
        Effects().pResult = ComPtr<IUnknown>::Retain(&m_oResult);
    }
    // The overlay goes first, so that the counts below show what its destruction released.
    void TearDown() override
    {
        m_pOverlay.Reset();
        Effects().pResult.Reset();
        EXPECT_EQ(Effects().nLive, 0) << "the overlay's destruction releases both processors";
        EXPECT_EQ(OrbelMediaLiveFrames(), m_nLiveFrames) << "and the background";
    }

    HRESULT Configure(std::string_view text) { return m_pOverlay->SetXML(Document(text).Get()); }
    CComposeEffectProbe Compose() const { return CVideoOverlayProbe(*m_pOverlay.Get()).Compose(); }
    EffectsRecord& Effects() { return m_oEffectsClass.oRecord; }
    HRESULT Draw() { return m_pOverlay->DrawFrame(&m_oDestination, &m_oOverlay); }

    // The instance told an effect time since the record was cleared, and that time.
    void ExpectToldOnly(int nInstance, double dTime)
    {
        // The ASSERT leaves this helper when the count is wrong, which keeps calls[0] from reading
        // an empty vector.
        const std::vector<EffectsCall> calls = Effects().CallsOf("SetEffectTime");
        ASSERT_EQ(calls.size(), nInstance == kNone ? 0u : 1u);
        if (nInstance != kNone) {
            EXPECT_EQ(calls[0].nInstance, nInstance);
            EXPECT_DOUBLE_EQ(calls[0].dTime, dTime);
        }
    }
    // The processor run by the last draw, kNone when none ran.
    int Processed() const
    {
        // Looks at the last Process call since the record was cleared, so without a clearing
        // before the draw an earlier draw's processor would be reported.
        const std::vector<EffectsCall> calls = m_oEffectsClass.oRecord.CallsOf("Process");
        return calls.empty() ? kNone : calls.back().nInstance;
    }
    // After every call: no reference kept, nothing leaked. A draw between the windows
    // lets the last capture go (bCaptureKept false).
    void ExpectNothingHeld(bool bCaptureKept = true)
    {
        EXPECT_EQ(m_oDestination.m_nReferences, 0);
        EXPECT_EQ(m_oOverlay.m_nReferences, 0);
        EXPECT_EQ(m_oResult.m_nReferences, 1) << "only the record's";
        EXPECT_FALSE(CVideoOverlayProbe(*m_pOverlay.Get()).HoldsFrames());
        EXPECT_FALSE(Compose().HoldsFrames());
        EXPECT_EQ(OrbelMediaLiveFrames(), m_nLiveFrames + (bCaptureKept ? 1 : 0)) << "the background frame only";
    }
    // Needs at least one recorded composition, since back() on an empty vector is undefined; a
    // test that may compose nothing checks the count first.
    IVideoFrame* Composed() const { return m_oCompositorClass.oRecord.oCalls.back().pOverlay; }

    FakeFrame m_oDestination{640, 480};
    FakeFrame m_oOverlay{100, 50};
    FakeFrame m_oResult{100, 50};
    LONG m_nLiveFrames = 0;
    FakeCompositorClass m_oCompositorClass;
    // Stands in for the real frame class and passes creation on to it until told to refuse. It is
    // declared before the registration that takes its address, and so outlives it.
    SwitchableClass m_oFrameClass{CLSID_CVideoFrame};
    ScopedClass m_oFrames{CLSID_CVideoFrame, &m_oFrameClass};
    FakeEffectsClass m_oEffectsClass;
    ScopedClass m_oEffects{CLSID_CImageEffects, &m_oEffectsClass};
    // Declared last: the class registrations above exist before the overlay is made and are still
    // there when it is destroyed.
    ComPtr<CVideoOverlay> m_pOverlay = ComPtr<CVideoOverlay>::Attach(new CVideoOverlay);
};

TEST_F(TransitionTest, WindowsAndEffectTimesOfAnOverlayFromTenToTwenty)
{
    ASSERT_EQ(Configure(kTenToTwenty), S_OK);
    EXPECT_TRUE(Compose().Enabled());
    EXPECT_EQ(Compose().Duration(), 10.0);
    EXPECT_EQ(Effects().oLoaded, (std::vector<std::u16string>{Wide(Description("2.000000", 7)),
                                                              Wide(Description("3.000000", 9))}));
    struct Case {
        double t;
        int nTold;     // the processor given an effect time by SetTime
        double dEffectTime;
        int nDrawn;    // the processor whose transition the draw applies
        double dStored; // the time the transitions then hold
    };
    // The start's effect time is the time itself, the end's is the time less 7: 8.5 gives 1.5 and
    // 10 gives 3. Times 0 and 0.00009 tell no processor anything and leave the stored time alone,
    // so the draw still applies the end. The row for 8.5 must therefore come right before them.
    const Case cases[] = {
        {1, kBegin, 1, kBegin, 1},       {2, kBegin, 2, kBegin, 2}, // the start window includes its end
        {5, kNone, 0, kNone, 5},         {7, kEnd, 0, kEnd, 7},      {8.5, kEnd, 1.5, kEnd, 8.5},
        {0, kNone, 0, kEnd, 8.5},        {0.00009, kNone, 0, kEnd, 8.5}, // no time: 8.5 stays
        {10, kEnd, 3, kEnd, 10},         {10.5, kNone, 0, kNone, 10.5},
    };
    // The fake destination gives no capture, so the placeholder stays until the first
    // draw between the windows lets it go.
    bool bPlaceholder = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t = " << c.t);
        Effects().oCalls.clear();
        ASSERT_EQ(m_pOverlay->SetTime(c.t), S_OK);
        ExpectToldOnly(c.nTold, c.dEffectTime);
        EXPECT_EQ(Compose().CurrentTime(), c.dStored);
        // Cleared a second time, so that the calls made by SetTime and those made by the draw are
        // judged apart.
        Effects().oCalls.clear();
        ASSERT_EQ(Draw(), S_OK);
        EXPECT_EQ(Processed(), c.nDrawn);
        EXPECT_EQ(Composed(), c.nDrawn == kNone ? &m_oOverlay : &m_oResult);
        // Once lost, the placeholder does not come back in this test: the draw at 5 turns this
        // false, and it stays false for the later draws inside a window.
        bPlaceholder = bPlaceholder && c.nDrawn != kNone;
        ExpectNothingHeld(bPlaceholder);
    }
}

TEST_F(TransitionTest, DrawBeforeAnySetTimeAppliesTheStart)
{
    ASSERT_EQ(Configure(kTenToTwenty), S_OK);
    ASSERT_EQ(Draw(), S_OK);
    EXPECT_EQ(Processed(), kBegin);
    // The start's transition runs although its processor was never told a time; the draw itself
    // does not tell it one.
    EXPECT_TRUE(Effects().CallsOf("SetEffectTime").empty());
    EXPECT_EQ(Composed(), &m_oResult);
    ExpectNothingHeld();
}

TEST_F(TransitionTest, WithoutSectionsOnlyTheEndOfTheWindowIsATransition)
{
    ASSERT_EQ(Configure("<o StartTime='1' EndTime='5'/>"), S_OK);
    EXPECT_TRUE(Compose().Enabled());
    // Two processors are made even without sections, with length 0 and effect 0. The end window
    // then shrinks to the single instant 5 - 1 - 0 = 4, which is why 3.999 and 4.001 miss it.
    EXPECT_EQ(Effects().oLoaded, (std::vector<std::u16string>{Wide(Description("0.000000", 0)),
                                                              Wide(Description("0.000000", 0))}));
    for (const double t : {0.5, 3.999, 4.0, 4.001}) {
        SCOPED_TRACE(t);
        Effects().oCalls.clear();
        m_pOverlay->SetTime(t);
        // The effect time there is 4 - 4 = 0. Comparing doubles with == is exact here, since 4.0
        // is passed through unchanged.
        ExpectToldOnly(t == 4.0 ? kEnd : kNone, 0);
        ASSERT_EQ(Draw(), S_OK);
        EXPECT_EQ(Processed(), t == 4.0 ? kEnd : kNone);
    }
}

TEST_F(TransitionTest, SectionValuesAreReadAsIntegers)
{
    struct Case {
        const char* sAttributes;
        const char* sLength;
        int32_t nEffect;
    };
    // Integer reading stops at the first character that is no digit, so "2.9" gives 2 and "1e3"
    // gives 1, whereas the root's centre does honour an exponent. A negative length is kept as it
    // is, and values beyond 32 bits are held at the nearest limit.
    const Case cases[] = {
        {"Time='2.9' effectid='3'", "2.000000", 3},   {"", "0.000000", 0},
        {"Time='-3' effectid='12abc'", "-3.000000", 12}, {"Time='1e3'", "1.000000", 0},
        {"Time='99999999999' effectid='-99999999999'", "2147483647.000000", INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sAttributes);
        ASSERT_EQ(Configure(std::string("<o><VideoComposeEnd ") + c.sAttributes + "/></o>"), S_OK);
        EXPECT_EQ(Compose().EndXml(), Description(c.sLength, c.nEffect));
        // The list grows with every document and the end's description is loaded after the
        // start's, so the last entry belongs to this document's end.
        EXPECT_EQ(Effects().oLoaded.back(), Wide(Description(c.sLength, c.nEffect)));
        EXPECT_EQ(Compose().BeginXml(), Description("0.000000", 0));
        EXPECT_EQ(Compose().EndEffectId(), c.nEffect);
        EXPECT_EQ(Effects().nLive, 2) << "the earlier document's processors are released";
    }
}

TEST_F(TransitionTest, InputsTradePlacesBetweenTheStartAndTheEnd)
{
    ASSERT_EQ(Configure(kTenToTwenty), S_OK);
    // Goes through IVideoFrame to reach one definite IUnknown pointer, because the inputs are
    // compared by address.
    IUnknown* const pOverlay = static_cast<IVideoFrame*>(&m_oOverlay);
    // The same pointer serves for both cases because the fake destination yields no capture to
    // replace the placeholder, and no draw falls between the windows, where it would be let go.
    IUnknown* const pBackground = Compose().Background();
    ASSERT_NE(pBackground, nullptr) << "the empty placeholder";
    struct Case {
        double t;
        std::vector<std::pair<LONG, IUnknown*>> oSources;
    };
    // The background is input 1 at the start and input 2 at the end, and the overlay takes the
    // other place as well as input 0. The order of the calls is compared too: at the end input 2
    // is set before input 1.
    const Case cases[] = {{1, {{0, pOverlay}, {1, pBackground}, {2, pOverlay}}},
                          {8, {{0, pOverlay}, {2, pBackground}, {1, pOverlay}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        m_pOverlay->SetTime(c.t);
        // Cleared after SetTime, so that its SetEffectTime call does not show up in the order
        // checked below.
        Effects().oCalls.clear();
        ASSERT_EQ(Draw(), S_OK);
        std::vector<std::pair<LONG, IUnknown*>> sources;
        for (const EffectsCall& call : Effects().CallsOf("SetSource"))
            sources.emplace_back(call.nNumber, call.pSource);
        EXPECT_EQ(sources, c.oSources);
        std::vector<std::string> order;
        for (const EffectsCall& call : Effects().oCalls)
            order.push_back(call.sOperation);
        EXPECT_EQ(order, (std::vector<std::string>{"SetSource", "SetSource", "SetSource", "Process", "GetResult"}));
    }
}

// Process's flag counts at the start only; where the end's processor truly has no
// output the overlay stays, as at the start. A failing GetResult after an output was
// reported, and every failing SetSource, end the call.
TEST_F(TransitionTest, ResultsTakenAndLeftAndTheReferencesThroughThem)
{
    FakeNotAFrame notAFrame;
    struct Case {
        const char* sName;
        double t;
        VARIANT_BOOL bMade;
        HRESULT hrGetResult;
        HRESULT hrSetSource;
        bool bNotAFrame;
        HRESULT hrDraw;
        IVideoFrame* pComposed; // null: nothing composed
        size_t nGetResults;
    };
    IVideoFrame* const pOverlay = &m_oOverlay;
    IVideoFrame* const pResult = &m_oResult;
    // A result that is no frame is the quiet case: the draw returns S_OK, yet nothing is composed.
    // The row at time 5 sets a failing SetSource to show that no input is given between the
    // windows. It has to stay last, because its draw lets go the placeholder that the other rows
    // count.
    const Case cases[] = {
        {"start, made", 1, VARIANT_TRUE, S_OK, S_OK, false, S_OK, pResult, 1},
        {"start, none", 1, VARIANT_FALSE, S_OK, S_OK, false, S_OK, pOverlay, 0},
        {"start, made, result fails", 1, VARIANT_TRUE, E_UNEXPECTED, S_OK, false, E_UNEXPECTED, nullptr, 1},
        {"end, none reported, result given", 8, VARIANT_FALSE, S_OK, S_OK, false, S_OK, pResult, 1},
        {"end, none at all", 8, VARIANT_FALSE, E_UNEXPECTED, S_OK, false, S_OK, pOverlay, 1},
        {"end, made, result fails", 8, VARIANT_TRUE, E_UNEXPECTED, S_OK, false, E_UNEXPECTED, nullptr, 1},
        {"end, result not a frame", 8, VARIANT_TRUE, S_OK, S_OK, true, S_OK, nullptr, 1},
        {"start, input refused", 1, VARIANT_TRUE, S_OK, E_FAIL, false, E_FAIL, nullptr, 0},
        {"end, input refused", 8, VARIANT_TRUE, S_OK, E_FAIL, false, E_FAIL, nullptr, 0},
        {"between", 5, VARIANT_TRUE, S_OK, E_FAIL, false, S_OK, pOverlay, 0},
    };
    ASSERT_EQ(Configure(kTenToTwenty), S_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName);
        Effects().bMade = c.bMade;
        Effects().hrGetResult = c.hrGetResult;
        Effects().hrSetSource = c.hrSetSource;
        Effects().pResult = c.bNotAFrame ? ComPtr<IUnknown>::Retain(&notAFrame) : ComPtr<IUnknown>::Retain(pResult);
        m_oCompositorClass.oRecord.oCalls.clear();
        m_pOverlay->SetTime(c.t);
        Effects().oCalls.clear();
        EXPECT_EQ(Draw(), c.hrDraw);
        EXPECT_EQ(Effects().CallsOf("GetResult").size(), c.nGetResults);
        if (c.pComposed) {
            ASSERT_EQ(m_oCompositorClass.oRecord.oCalls.size(), 1u);
            EXPECT_EQ(Composed(), c.pComposed);
        } else {
            EXPECT_TRUE(m_oCompositorClass.oRecord.oCalls.empty());
        }
        // Gives the record back its usual result before the counts are checked: this drops its
        // reference to notAFrame, which lives only as long as this test, and restores the one
        // reference expected on m_oResult.
        Effects().pResult = ComPtr<IUnknown>::Retain(pResult);
        EXPECT_EQ(notAFrame.m_nReferences, 0);
        ExpectNothingHeld(c.t != 5);
    }
}

// A transition that fails before its processor ran clears the inputs it gave, so that the
// processor keeps no frame of the failed draw; the draw ends with the failure.
TEST_F(TransitionTest, AFailingInputClearsTheInputsGiven)
{
    ASSERT_EQ(Configure(kTenToTwenty), S_OK);
    for (double t : {1.0, 8.0})
        for (int nFailing = 1; nFailing <= 3; ++nFailing) {
            SCOPED_TRACE(testing::Message() << "time " << t << ", SetSource " << nFailing << " fails");
            m_pOverlay->SetTime(t);
            Effects().oCalls.clear();
            // Restarts the count of inputs, so that nFailing means the first, second or third
            // SetSource of this draw and not of the whole test.
            Effects().nSources = 0;
            Effects().nFailingSource = nFailing;
            EXPECT_EQ(Draw(), E_FAIL);
            Effects().nFailingSource = 0;
            const std::vector<EffectsCall>& calls = Effects().oCalls;
            // The attempts up to the failing one are followed by three clearing calls. When the
            // second fails there are 2 + 3 = 5 calls: 0 and 1 are the attempts, 2 to 4 clear
            // inputs 0 to 2, including the one never reached.
            ASSERT_EQ(calls.size(), static_cast<size_t>(nFailing) + 3);
            for (size_t i = 0; i < calls.size(); ++i) {
                EXPECT_EQ(calls[i].sOperation, "SetSource") << "call " << i;
                EXPECT_EQ(calls[i].nInstance, t < 5 ? kBegin : kEnd) << "call " << i;
            }
            for (LONG nInput = 0; nInput < 3; ++nInput) {
                const EffectsCall& clear = calls[static_cast<size_t>(nFailing) + static_cast<size_t>(nInput)];
                EXPECT_EQ(clear.nNumber, nInput);
                EXPECT_EQ(clear.pSource, nullptr) << "input " << nInput << " cleared";
            }
            ExpectNothingHeld();
        }
}

TEST_F(TransitionTest, FailingEffectTimeEndsSetTimeWithItsCode)
{
    ASSERT_EQ(Configure(kTenToTwenty), S_OK);
    // The error stays set for both calls, so S_OK at time 5 can only mean that no processor was
    // asked.
    Effects().hrSetEffectTime = E_INVALIDARG;
    EXPECT_EQ(m_pOverlay->SetTime(1), E_INVALIDARG);
    EXPECT_EQ(m_pOverlay->SetTime(5), S_OK) << "no processor is told anything there";
}

TEST_F(TransitionTest, SetUpThatFailsReleasesEverythingAndStaysOff)
{
    // In the two numbers -1 means that nothing fails; 0 and 1 are the start's and the end's
    // processor.
    struct Case {
        const char* sName;
        int nFailCreationOf;
        int nRefuseLoadOf;
        bool bNoFrames;
    };
    const Case cases[] = {{"first processor", 0, -1, false},
                          {"second processor", 1, -1, false},
                          {"first description refused", -1, 0, false},
                          {"second description refused", -1, 1, false},
                          {"no placeholder", -1, -1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName);
        // A working set-up comes first, so that the failing one has to release the earlier
        // document's processors and placeholder as well as its own half-made ones.
        ASSERT_EQ(Configure(kTenToTwenty), S_OK);
        ASSERT_TRUE(Compose().Enabled());
        // Restarts the numbering, so that 0 and 1 mean the processors of the next Configure rather
        // than those just made.
        Effects().nCreated = 0;
        m_oEffectsClass.m_nFailCreationOf = c.nFailCreationOf;
        Effects().nRefuseLoadOf = c.nRefuseLoadOf;
        m_oFrameClass.m_bRefuse = c.bNoFrames;
        EXPECT_EQ(Configure(kTenToTwenty), S_OK) << "only the transitions stay off";
        EXPECT_FALSE(Compose().Enabled());
        EXPECT_FALSE(Compose().HoldsComponents());
        EXPECT_EQ(Effects().nLive, 0);
        EXPECT_EQ(OrbelMediaLiveFrames(), m_nLiveFrames);
        EXPECT_EQ(Draw(), S_OK);
        // The record needs no clearing here, because no draw in this test runs with the
        // transitions on.
        EXPECT_EQ(Processed(), kNone);
        // The faults are switched off again, or the good set-up that opens the next round would
        // fail.
        m_oEffectsClass.m_nFailCreationOf = -1;
        Effects().nRefuseLoadOf = -1;
        m_oFrameClass.m_bRefuse = false;
    }
}
