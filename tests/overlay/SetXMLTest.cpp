/*
 * Feeds documents to SetXML and reads back through State() what the overlay then holds. The tests
 * tell its steps apart by what each one leaves behind: the old values are reset, the text is
 * loaded, the root's values are read, and then the compositor is replaced. A load that fails stops
 * after the reset, a compositor that fails stops after the root's values, and both answer S_FALSE.
 * That is a success code to SUCCEEDED, so the results are compared with S_OK and S_FALSE
 * themselves.
 */
#include "VideoOverlayProbe.h"

#include <string>

TEST_F(OverlayTest, DocumentThatDoesNotLoadLeavesTheObjectUnconfigured)
{
    // A good document comes first, so that the 0 found later for the centre shows a reset of the
    // 5, and a compositor exists that the failed loads can keep.
    ASSERT_EQ(Configure("<overlay centerx='5'/>"), S_OK);
    const char* const cases[] = {"not xml", "", "<a><b></a>", "<a", "<?xml version='1.0'?>"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Configure(text), S_FALSE);
        EXPECT_FALSE(State().Configured());
        EXPECT_EQ(State().CenterX(), 0.0) << "the reset happened";
        // Fresh frames for each case start their query counts at 0; the sum staying 0 shows that
        // DrawFrame returns before it asks either frame for anything.
        FakeFrame frame(4, 4), overlay(2, 2);
        EXPECT_EQ(m_pOverlay->DrawFrame(&frame, &overlay), S_FALSE);
        EXPECT_EQ(frame.m_nQueries + overlay.m_nQueries, 0);
    }
    EXPECT_EQ(m_pOverlay->SetXML(nullptr), S_FALSE);
    EXPECT_TRUE(State().HoldsCompositor()) << "a failed load keeps the previous compositor";
}

TEST_F(OverlayTest, EmptyRootConfiguresWithDefaults)
{
    ASSERT_EQ(Configure("<overlay/>"), S_OK);
    EXPECT_TRUE(State().Configured());
    EXPECT_EQ(State().CenterX(), 0.0);
    EXPECT_EQ(State().CenterY(), 0.0);
    EXPECT_EQ(State().StartTime(), 0.0);
    EXPECT_EQ(State().EndTime(), 0.0);
    EXPECT_EQ(State().Scale(), 1.0);
    EXPECT_EQ(State().Angle(), 0.0);
    EXPECT_FALSE(State().AnyFeatureOn());
    // Without "AlphaTransparency" the level is on at 0: the overlay is invisible.
    EXPECT_TRUE(State().Alpha());
    EXPECT_EQ(State().AlphaLevel(), 0);
}

TEST_F(OverlayTest, RootValuesComeFromAttributesOrChildElements)
{
    struct Case {
        const char* sDocument;
        double dStart, dEnd, dX, dY;
        int32_t nAlpha;
    };
    // An attribute wins over a child element of the same name even when it is empty, and only
    // direct children of the root count. Numbers are read as far as they make sense: "-20.7e1xyz"
    // gives -20.7 * 10 = -207, "abc" gives 0, and the integer level cuts "12.9" to 12.
    const Case cases[] = {
        {"<o StartTime='2.5' EndTime='10' centerx='320' centery='240' AlphaTransparency='255'/>", 2.5, 10, 320, 240,
         255},
        {"<o><StartTime>1.5</StartTime><centerx> 12.75 </centerx><AlphaTransparency>128</AlphaTransparency></o>", 1.5,
         0, 12.75, 0, 128},
        {"<o StartTime='2'><StartTime>1.5</StartTime></o>", 2, 0, 0, 0, 0},
        {"<o StartTime=''><StartTime>1.5</StartTime></o>", 0, 0, 0, 0, 0},
        {"<o centerx='-20.7e1xyz' centery='abc' AlphaTransparency='12.9'/>", 0, 0, -207, 0, 12},
        {"<o><g><centerx>5</centerx></g></o>", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sDocument);
        ASSERT_EQ(Configure(c.sDocument), S_OK);
        EXPECT_EQ(State().StartTime(), c.dStart);
        EXPECT_EQ(State().EndTime(), c.dEnd);
        EXPECT_EQ(State().CenterX(), c.dX);
        EXPECT_EQ(State().CenterY(), c.dY);
        EXPECT_EQ(State().AlphaLevel(), c.nAlpha);
        EXPECT_EQ(State().Alpha(), c.nAlpha != 255);
    }
}

TEST_F(OverlayTest, BgraModeIsSwitchedOnByNameAndNeverOff)
{
    // The upper-case name has to be tried first: once "bgra" has switched the mode on, neither
    // another root nor a failed load clears it, and the check for false could no longer hold.
    ASSERT_EQ(Configure("<BGRA/>"), S_OK);
    EXPECT_FALSE(State().BGRA()) << "the name is compared case-sensitively";
    ASSERT_EQ(Configure("<bgra/>"), S_OK);
    EXPECT_TRUE(State().BGRA());
    ASSERT_EQ(Configure("<overlay/>"), S_OK);
    EXPECT_TRUE(State().BGRA());
    EXPECT_EQ(Configure("garbage"), S_FALSE);
    EXPECT_TRUE(State().BGRA());
}

TEST_F(OverlayTest, NothingBeforeTheRootMayStand)
{
    // The reader stands on the first node: a declaration or comment hides every value.
    const char* const cases[] = {"<?xml version='1.0'?><o centerx='7' AlphaTransparency='255'/>",
                                 "<!-- logo --><o centerx='7' AlphaTransparency='255'/>"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // Such a document still loads with S_OK; only its values are lost, so 7 and 255 read back
        // as the defaults 0 and 0.
        ASSERT_EQ(Configure(text), S_OK);
        EXPECT_EQ(State().CenterX(), 0.0);
        EXPECT_EQ(State().AlphaLevel(), 0);
    }
}

TEST_F(OverlayTest, EachDocumentReplacesTheCompositor)
{
    ASSERT_EQ(Configure("<o/>"), S_OK);
    ASSERT_EQ(Configure("<o/>"), S_OK);
    EXPECT_EQ(m_oCompositorClass.oRecord.nCreated, 2);
    EXPECT_EQ(m_oCompositorClass.oRecord.nLiveAtLastCreation, 0) << "the first was released before the second";
    EXPECT_EQ(m_oCompositorClass.oRecord.nLive, 1);
    m_pOverlay.Reset();
    EXPECT_EQ(m_oCompositorClass.oRecord.nLive, 0);
}

TEST_F(OverlayTest, CompositorThatCannotBeCreatedFailsTheDocument)
{
    ASSERT_EQ(Configure("<o/>"), S_OK);
    // Unlike a failed load, this failure comes after the old compositor was released, so the
    // overlay is left with none.
    m_oCompositorClass.m_bFailCreation = true;
    EXPECT_EQ(Configure("<o centerx='3'/>"), S_FALSE);
    EXPECT_FALSE(State().Configured());
    EXPECT_FALSE(State().HoldsCompositor());
    EXPECT_EQ(m_oCompositorClass.oRecord.nLive, 0);
    EXPECT_EQ(State().CenterX(), 3.0) << "root values were read before the compositor";
}

TEST_F(OverlayTest, DocumentTextEndsAtItsFirstNul)
{
    // The NUL is added as a character of its own because a literal converted to a string would end
    // there. Parsing what follows it would make the document malformed, so S_OK shows that it is
    // not read.
    const std::u16string text = std::u16string(u"<o centerx='4'/>") + u'\0' + u"<garbage";
    ASSERT_EQ(m_pOverlay->SetXML(Bstr(text).Get()), S_OK);
    EXPECT_EQ(State().CenterX(), 4.0);
}

TEST_F(OverlayTest, HostileDocumentsGetADefinedResult)
{
    // The unclosed nesting is malformed and has to fail. The closed one is well-formed, so a
    // parser may accept it or stop at a depth limit; either result passes, and the centre is 0 in
    // both cases.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    std::string deepClosed = deep;
    for (int i = 0; i < 100000; ++i)
        deepClosed += "</a>";
    const auto padded = [](size_t spaces) {
        return "<o centerx='9'>" + std::string(spaces, ' ') + "<x/></o>";
    };
    // Each entity repeats the one before it ten times: a is 10 characters, b 100, and so on up to
    // h with 100 million, from a document of well under a thousand characters.
    const std::string laughs =
        "<!DOCTYPE o [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>"
        "<!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'><!ENTITY d '&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;'>"
        "<!ENTITY e '&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;'><!ENTITY f '&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;'>"
        "<!ENTITY g '&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;'><!ENTITY h '&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;'>]>"
        "<o centerx='&h;'/>";
    const std::string external = "<!DOCTYPE o [<!ENTITY x SYSTEM 'file:///etc/passwd'>]><o centerx='&x;'/>";

    EXPECT_EQ(Configure(deep), S_FALSE);
    const HRESULT hrDeep = Configure(deepClosed);
    EXPECT_TRUE(hrDeep == S_OK || hrDeep == S_FALSE) << std::hex << hrDeep;
    EXPECT_EQ(State().CenterX(), 0.0);
    ASSERT_EQ(Configure(padded(1024 * 1024)), S_OK);
    EXPECT_EQ(State().CenterX(), 9.0);
    EXPECT_EQ(Configure(padded(30 * 1024 * 1024)), S_FALSE) << "documents beyond a few megabytes are refused";
    EXPECT_FALSE(State().Configured());
    EXPECT_EQ(Configure(laughs), S_FALSE) << "documents with a DTD are refused";
    EXPECT_EQ(Configure(external), S_FALSE);
}
