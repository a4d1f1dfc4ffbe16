// Bad input gets a defined result on both platforms: a text that is not a well-formed
// document, that carries a DTD, that is too deep or too large, or that holds characters
// XML does not allow, does not load; nothing crashes, hangs or grows without bound.
#include "xml/XmlNode.h"

#include "xml/TextConversion.h"
#include "xml/XmlTextScreen.h"

#include "DomUnderTest.h"
#include "XmlTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using XmlUtils::CXmlNode;

// One document to load and the name it gets in a failure message. The text is a std::string, not a
// C string, because some cases carry NUL bytes and others are put together at run time.
struct LoadCase {
    const char* sLabel;
    std::string sText;
};

// Loads every text into a fresh reader, so no case can lean on the one before. The name is checked
// as well as the result: a load that returned false but left the reader standing on a node would
// still fail the test.
void ExpectRefused(const std::vector<LoadCase>& oCases)
{
    for (const LoadCase& oCase : oCases) {
        // Only the first 200 bytes go into the trace, since some texts run to a thousand bytes and
        // more. The cut may split a UTF-8 sequence, which does no harm because Printable escapes
        // byte by byte.
        SCOPED_TRACE(oCase.sLabel + std::string(": ") + Printable(oCase.sText.substr(0, 200)));
        CXmlNode oReader;
        EXPECT_FALSE(oReader.LoadXmlText(oCase.sText)) << "stands on " << Printable(oReader.ReadName());
        EXPECT_EQ(oReader.ReadName(), "");
    }
}

// Checks only that each text loads; what the reader then says about the document is not looked at
// here.
void ExpectLoaded(const std::vector<LoadCase>& oCases)
{
    for (const LoadCase& oCase : oCases) {
        SCOPED_TRACE(oCase.sLabel + std::string(": ") + Printable(oCase.sText.substr(0, 200)));
        CXmlNode oReader;
        EXPECT_TRUE(oReader.LoadXmlText(oCase.sText));
    }
}

// Builds nDepth elements, each inside the one before, with sInner in the innermost: Nested(2, "x")
// gives <r><r>x</r></r>. The outermost element counts as level 1.
std::string Nested(std::size_t nDepth, const std::string& sInner)
{
    std::string sText;
    // Each level costs 7 bytes, 3 for the start tag and 4 for the end tag, so the whole text fits
    // in one allocation: 700,000 bytes for 100,000 levels.
    sText.reserve(nDepth * 7 + sInner.size());
    for (std::size_t i = 0; i < nDepth; ++i)
        sText += "<r>";
    sText += sInner;
    for (std::size_t i = 0; i < nDepth; ++i)
        sText += "</r>";
    return sText;
}

TEST(BadInput, MalformedDocumentsDoNotLoad)
{
    // Two cases turn on single code points: U+00D7 falls in a gap between the ranges of name
    // characters, and U+00A0 is neither a name character nor XML white space. The reference with a
    // thousand nines would overflow any built-in integer, so a parser that let the number wrap
    // could end on a valid character and load it.
    ExpectRefused({
        {"only white space", " \n\t "},
        {"only a comment", "<!--c-->"},
        {"only a declaration", "<?xml version=\"1.0\"?>"},
        {"plain text", "abc"},
        {"unclosed", "<r>"},
        {"truncated in a tag", "<r v=\"1"},
        {"truncated end tag", "<r></r"},
        {"mismatched end tag", "<r></s>"},
        {"two root elements", "<a/><b/>"},
        {"text after the root", "<r/>x"},
        {"text before the root", "x<r/>"},
        {"CDATA outside the root", "<![CDATA[x]]><r/>"},
        {"stray end tag", "<r/></r>"},
        {"space after '<'", "< r/>"},
        {"space after '</'", "<r></ r>"},
        {"name starting with a digit", "<1r/>"},
        {"name with a character names may not hold", "<r\xC3\x97/>"},
        {"name with a no-break space", "<r\xC2\xA0x/>"},
        {"unquoted attribute", "<r a=1/>"},
        {"attribute without value", "<r a/>"},
        {"attributes not separated", "<r a=\"1\"b=\"2\"/>"},
        {"attribute twice", "<r a=\"1\" a=\"2\"/>"},
        {"'<' in an attribute", "<r a='a<b'/>"},
        {"bare '&' in an attribute", "<r a=\"a & b\"/>"},
        {"bare '&' in text", "<r>a & b</r>"},
        {"'<' in text", "<r>a < b</r>"},
        {"']]>' in text", "<r>]]></r>"},
        {"undeclared entity", "<r>&foo;</r>"},
        {"undeclared entity in an attribute", "<r a='&foo;'/>"},
        {"entity without ';'", "<r>&amp</r>"},
        {"character reference without ';'", "<r>&#65</r>"},
        {"empty character reference", "<r>&#;</r>"},
        {"bad hexadecimal reference", "<r>&#xZZ;</r>"},
        {"upper-case X in a reference", "<r>&#X41;</r>"},
        {"reference to NUL", "<r>&#0;</r>"},
        {"reference to a control", "<r>&#1;</r>"},
        {"reference to a control in an attribute", "<r a=\"&#1;\"/>"},
        {"reference to a surrogate", "<r>&#xD800;</r>"},
        {"reference to U+FFFE", "<r>&#xFFFE;</r>"},
        {"reference above U+10FFFF", "<r>&#x110000;</r>"},
        {"very long reference", "<r>&#" + std::string(1000, '9') + ";</r>"},
        {"'--' in a comment", "<!-- a -- b --><r/>"},
        {"'--' in an inner comment", "<r><!-- a -- b --></r>"},
        {"comment ending in '-'", "<r><!-- a ---></r>"},
        {"unclosed comment", "<r><!-- a </r>"},
        {"unclosed CDATA", "<r><![CDATA[ a </r>"},
        {"declaration after the root", "<r/><?xml version=\"1.0\"?>"},
        {"declaration after a comment", "<!--c--><?xml version=\"1.0\"?><r/>"},
        {"declaration inside the root", "<r><?xml version=\"1.0\"?></r>"},
        {"upper-case declaration", "<?XML version=\"1.0\"?><r/>"},
        {"instruction named xml in any case", "<r><?xMl x?></r>"},
    });
}

TEST(BadInput, OddButWellFormedDocumentsLoad)
{
    // The counterpart to the refusals above, which keeps the checks from growing too strict.
    // Several cases sit right beside a refused one: a space before the '>' of an end tag is fine
    // while one after '</' is not, and ']]' is fine in text while ']]>' is not. U+00B7 may
    // continue a name but not start it; its literal is split because the 'e' after it would
    // otherwise be read as a third hexadecimal digit.
    ExpectLoaded({
        {"white space after the root", "<r/>  \n"},
        {"comment and instruction after the root", "<r/><!--c--><?pi?>"},
        {"space before '>' of an end tag", "<r></r >"},
        {"spaces around '='", "<r a = \"1\"/>"},
        {"'>' in text", "<r>a > b</r>"},
        {"']]' in text", "<r>]]</r>"},
        {"non-ASCII names", "<\xC3\xA9l\xC3\xA9ment \xC3\xA9=\"1\"/>"},
        {"name characters after the first", "<a-b.c_d\xC2\xB7" "e/>"},
        {"version 1.1", "<?xml version=\"1.1\"?><r/>"},
        {"version 1.0000", "<?xml version=\"1.0000\"?><r/>"},
        {"spaces in the declaration", "<?xml  version = \"1.0\"  ?><r/>"},
        {"reference with leading zeros", "<r>&#0000065;</r>"},
        {"instruction whose name starts with xml", "<?xml-stylesheet href=\"a\"?><r/>"},
        {"declared prefix", "<p:r xmlns:p=\"urn:x\" p:a=\"1\"/>"},
        {"prefix declared on an ancestor", "<r xmlns:p=\"urn:x\"><p:b><p:c p:a='1'/></p:b></r>"},
        {"xml prefix needs no declaration", "<r xml:lang=\"en\"/>"},
        {"default namespace undeclared", "<r xmlns=\"urn:x\"><b xmlns=\"\"/></r>"},
        {"same local name in two namespaces", "<r xmlns:p=\"urn:x\" xmlns:q=\"urn:y\" p:a=\"1\" q:a=\"2\"/>"},
    });
}

// Wine's DOM reports namespace errors without failing the load (and then drops the
// prefix from the name); the DOM proper refuses such documents, and so does the Linux
// backend.
TEST(BadInput, NamespaceErrorsDoNotLoad)
{
    // The list is shared by both branches below, so the DOMs differ only in the expected outcome,
    // never in the input. The sibling case shows that a prefix is in scope only on the element
    // declaring it and inside that element.
    const std::vector<LoadCase> oCases = {
        {"undeclared element prefix", "<p:r/>"},
        {"undeclared prefix of a child", "<r><a:b/></r>"},
        {"undeclared attribute prefix", "<r p:a=\"1\"/>"},
        {"prefix declared on a sibling only", "<r><b xmlns:p=\"urn:x\"/><p:c/></r>"},
        {"two colons", "<a:b:c xmlns:a=\"urn:x\"/>"},
    };
    // The lenient result is expected outright rather than skipped, so a change in how Wine treats
    // these texts shows up as a failure here.
    if (DomUnderTest() == DomKind::WineMsxml)
        ExpectLoaded(oCases);
    else
        ExpectRefused(oCases);
}

// Wine's parser takes the first character of a prefixed name's local part from the
// letters of XML 1.0's fourth edition, so it refuses names that the fifth edition (and
// the DOM proper, and the Linux backend) allow.
TEST(BadInput, PrefixedNamesWithAnyNameStartCharacterLoad)
{
    // Three of the four sit at the edge of a range of name-start characters: U+3001 and U+10000
    // open one, U+FFFD closes one. U+07FF is the last code point that takes two bytes in UTF-8.
    const std::vector<LoadCase> oCases = {
        {"U+3001 element", "<p:\xE3\x80\x81 xmlns:p=\"urn:x\"/>"},
        {"U+07FF attribute", "<r xmlns:p=\"urn:x\" p:\xDF\xBF=\"1\"/>"},
        {"U+FFFD attribute", "<r xmlns:p=\"urn:x\" p:\xEF\xBF\xBD=\"1\"/>"},
        {"U+10000 attribute", "<r xmlns:p=\"urn:x\" p:\xF0\x90\x80\x80=\"1\"/>"},
    };
    if (DomUnderTest() == DomKind::WineMsxml)
        ExpectRefused(oCases);
    else
        ExpectLoaded(oCases);
    // The controls for the list above. Plain letters after a prefix load with every DOM, and so do
    // U+FFFD and U+3001 as names without a prefix, which pins the difference on the two conditions
    // together.
    ExpectLoaded({
        {"letters load everywhere", "<p:\xC3\xA9 xmlns:p=\"urn:x\"><p:\xE4\xB8\xAD p:\xC4\x80=\"1\"/></p:\xC3\xA9>"},
        {"unprefixed names load everywhere", "<\xEF\xBF\xBD \xE3\x80\x81=\"1\"/>"},
    });
}

TEST(BadInput, NamespaceErrorsThatNoDomLoads)
{
    // Both prefixes are bound to the same namespace "u", so p:a and q:a are one attribute given
    // twice, although their written names differ. With two different namespaces the same shape
    // loads, as OddButWellFormedDocumentsLoad shows.
    ExpectRefused({
        {"same attribute by namespace", "<r xmlns:p=\"u\" xmlns:q=\"u\" p:a=\"1\" q:a=\"2\"/>"},
    });
}

// Every text with a document type must be refused outright, wherever the type stands and however
// harmless its content; even a bare one that declares nothing does not load.
TEST(BadInput, DocumentTypesAreNeverProcessed)
{
    // The external cases point at a file that really exists, so that their refusal cannot be put
    // down to a file that was not found.
    const std::string sSecretPath = (std::filesystem::temp_directory_path() / "orbel-xml-secret.txt").string();
    {
        // The inner block closes the stream, and so flushes the file, before any document that
        // names it is loaded.
        std::ofstream oSecret(sSecretPath, std::ios::binary);
        oSecret << "secret";
    }
    // Entity a holds 10 characters and each of b to j refers ten times to the one before, so j
    // would expand to 10 to the 10th power characters. The document uses it twice, in an attribute
    // and in text, which comes to 20 billion characters from a text of well under a kilobyte.
    std::string sLaughs = "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">";
    for (char c = 'b'; c <= 'j'; ++c) {
        sLaughs += std::string("<!ENTITY ") + c + " \"";
        // For c = 'b' this writes &a; ten times, for 'c' it writes &b; ten times, and so on up to
        // 'j'.
        for (int i = 0; i < 10; ++i)
            sLaughs += std::string("&") + char(c - 1) + ";";
        sLaughs += "\">";
    }
    sLaughs += "]><r v=\"&j;\">&j;</r>";
    // The type is tried in each place it could slip past a check that looks only at the start:
    // after a declaration, comments, instructions, a byte-order mark, inside the root and behind
    // it. The last case has no document type at all and fails because &j; is undeclared.
    ExpectRefused({
        {"bare document type", "<!DOCTYPE r><r/>"},
        {"internal subset", "<!DOCTYPE r [<!ENTITY a \"x\">]><r>&a;</r>"},
        {"default attribute", "<!DOCTYPE r [<!ATTLIST r v CDATA \"1\">]><r/>"},
        {"billion laughs", sLaughs},
        {"external entity", "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///" + sSecretPath + "\">]><r>&e;</r>"},
        {"external subset", "<!DOCTYPE r SYSTEM \"file:///" + sSecretPath + "\"><r/>"},
        {"public identifier", "<!DOCTYPE r PUBLIC \"-//x//y\" \"http://localhost/x.dtd\"><r/>"},
        {"parameter entity", "<!DOCTYPE r [<!ENTITY % p \"<!ENTITY a 'x'>\"> %p;]><r>&a;</r>"},
        {"after the declaration", "<?xml version=\"1.0\"?><!DOCTYPE r><r/>"},
        {"after comments and instructions", "<!--c--> <?pi?>\n<!DOCTYPE r><r/>"},
        {"after white space and a byte-order mark", "\xEF\xBB\xBF <!DOCTYPE r><r/>"},
        {"inside the root", "<r><!DOCTYPE r></r>"},
        {"after the root", "<r/><!DOCTYPE r>"},
        {"entity use without declaration", "<r>&j;</r>"},
    });
    std::filesystem::remove(sSecretPath);
}

TEST(BadInput, DeclarationsAreScreened)
{
    // The label is screened as a name but not held against the bytes: a document labelled US-ASCII
    // still loads with a two-byte UTF-8 character in it. Upper-case and lower-case spellings are
    // both accepted.
    ExpectLoaded({
        {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>"},
        {"utf-8", "<?xml version=\"1.0\" encoding=\"utf-8\"?><r/>"},
        {"UTF-16", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/>"},
        {"utf-16", "<?xml version=\"1.0\" encoding=\"utf-16\"?><r/>"},
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r v=\"\xC3\xA9\"/>"},
        {"iso-8859-1", "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><r/>"},
        {"US-ASCII", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><r v=\"\xC3\xA9\"/>"},
        {"us-ascii", "<?xml version=\"1.0\" encoding=\"us-ascii\"?><r/>"},
        {"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r/>"},
        {"WINDOWS-1252", "<?xml version=\"1.0\" encoding=\"WINDOWS-1252\"?><r/>"},
        {"standalone no", "<?xml version=\"1.0\" standalone=\"no\"?><r/>"},
    });
    // Version has to come first, then encoding, then standalone, with white space between them.
    // Being a real encoding is not enough for a label, as Shift_JIS shows. A version of "1."
    // followed by 100 zeros is refused although 1.0000 loads, so the length of the digits matters
    // too.
    ExpectRefused({
        {"no version", "<?xml encoding=\"UTF-8\"?><r/>"},
        {"empty declaration", "<?xml?><r/>"},
        {"version 2.0", "<?xml version=\"2.0\"?><r/>"},
        {"version 1.", "<?xml version=\"1.\"?><r/>"},
        {"version text", "<?xml version=\"abc\"?><r/>"},
        {"long version", "<?xml version=\"1." + std::string(100, '0') + "\"?><r/>"},
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"foo\"?><r/>"},
        {"encoding other DOMs refuse", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r/>"},
        {"encoding name of 17 characters", "<?xml version=\"1.0\" encoding=\"abcdefghijklmnopq\"?><r/>"},
        {"long encoding", "<?xml version=\"1.0\" encoding=\"" + std::string(100, 'a') + "\"?><r/>"},
        {"bad encoding name", "<?xml version=\"1.0\" encoding=\"-x\"?><r/>"},
        {"standalone maybe", "<?xml version=\"1.0\" standalone=\"maybe\"?><r/>"},
        {"wrong order", "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"UTF-8\"?><r/>"},
        {"no space between", "<?xml version=\"1.0\"encoding=\"UTF-8\"?><r/>"},
        {"unknown pseudo-attribute", "<?xml version=\"1.0\" x=\"1\"?><r/>"},
        {"mismatched quotes", "<?xml version=\"1.0'?><r/>"},
        {"unclosed", "<?xml version=\"1.0\"<r/>"},
    });
}

TEST(BadInput, CharactersXmlDoesNotAllowAreRefused)
{
    // The cases with a NUL pass their length, because a C string would end at the NUL. Cut short
    // that way, "<r/>" followed by a NUL would be just "<r/>", which loads, and the case would
    // test nothing.
    ExpectRefused({
        {"NUL inside", std::string("<r>a\0b</r>", 10)},
        {"NUL after the root", std::string("<r/>\0", 5)},
        {"NUL after the root, then markup", std::string("<r/>\0<a/>", 9)},
        {"control character", "<r>\x01</r>"},
        {"form feed", "<r>\x0C" "x</r>"},
        {"escape in a name", "<r\x1B/>"},
        {"DEL is allowed but U+FFFE is not", "<r>\x7F\xEF\xBF\xBE</r>"},
        {"U+FFFF", "<r v=\"\xEF\xBF\xBF\"/>"},
    });
}

TEST(BadInput, IllFormedUtf8BecomesReplacementCharacters)
{
    CXmlNode oRoot;
    // 0xFF never occurs in UTF-8 and gives one replacement. 0xC3 opens a two-byte sequence that
    // the quote breaks off; it gives one too, and the quote must survive as the end of the value.
    // ED A0 80 would encode a surrogate, which UTF-8 forbids, so each of its three bytes is
    // replaced on its own. The literal is split after \xFF because 'a' is a hexadecimal digit.
    ASSERT_TRUE(oRoot.LoadXmlText("<r v=\"\xFF" "a\xC3\">\xED\xA0\x80</r>"));
    EXPECT_EQ(Printable(oRoot.ReadAttribute("v", "")), Printable("\xEF\xBF\xBD" "a\xEF\xBF\xBD"));
    EXPECT_EQ(Printable(oRoot.ReadText("")), Printable("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"));
    // In a name too; U+FFFD is a name character.
    ASSERT_TRUE(oRoot.LoadXmlText("<r\xFF/>"));
    EXPECT_EQ(Printable(oRoot.ReadName()), Printable("r\xEF\xBF\xBD"));
}

// A document arriving as UTF-16 with an unpaired surrogate is narrowed first (as the
// overlay's SetXML does), so the surrogate reads as U+FFFD.
TEST(BadInput, UnpairedSurrogatesBecomeReplacementCharacters)
{
    // The two question marks hold the places at index 6, in the attribute, and index 9, in the
    // text. The surrogates are written in afterwards, as a universal character name cannot denote
    // one.
    std::u16string sWide = u"<r v=\"?\">?</r>";
    // A high surrogate followed by a quote, and below it a low surrogate with no high one before
    // it, so both kinds of unpaired half are covered.
    sWide[6] = 0xD800;
    sWide[9] = 0xDC00;
    CXmlNode oRoot;
    ASSERT_TRUE(oRoot.LoadXmlText(XmlUtils::ToNarrow(sWide)));
    EXPECT_EQ(Printable(oRoot.ReadAttribute("v", "")), Printable("\xEF\xBF\xBD"));
    EXPECT_EQ(Printable(oRoot.ReadText("")), Printable("\xEF\xBF\xBD"));
}

TEST(BadInput, ElementsNestedDeeperThan257DoNotLoad)
{
    CXmlNode oRoot;
    // Exactly at the limit. The text sits in the innermost element, yet reading the root returns
    // it, trimmed, because an element's text takes in that of its descendants.
    ASSERT_TRUE(oRoot.LoadXmlText(Nested(257, " deep ")));
    EXPECT_EQ(oRoot.ReadText(""), "deep");
    CXmlNode oChild;
    EXPECT_TRUE(oRoot.FindChild("r", oChild));
    EXPECT_FALSE(oRoot.LoadXmlText(Nested(258, "x")));
    // Far past the limit, where a parser or a destructor that recursed once per level could run
    // out of stack. The refusal has to come without going that deep, with or without text inside.
    EXPECT_FALSE(oRoot.LoadXmlText(Nested(100000, "x")));
    EXPECT_FALSE(oRoot.LoadXmlText(Nested(100000, "")));
    // The reader held the 257-level document before, so an empty name shows that a failed load
    // also lets go of the old one.
    EXPECT_EQ(oRoot.ReadName(), "");
    // Deep nesting of other kinds is no nesting.
    std::string sFlat = "<r>";
    // 200,000 siblings, none deeper than level 2. Depth has to fall again when an element closes;
    // a check that merely counted start tags would refuse this text. Finding the Move at the end
    // shows that the document was read to its last child.
    for (int i = 0; i < 100000; ++i)
        sFlat += "<b/><!--c-->";
    ASSERT_TRUE(oRoot.LoadXmlText(sFlat + "<Move n='1'/></r>"));
    EXPECT_TRUE(oRoot.FindChild("Move", oChild));
    EXPECT_EQ(oChild.ReadAttribute("n", ""), "1");
}

TEST(BadInput, TextsLargerThanTheLimitDoNotLoad)
{
    const std::string sHead = "<r v=\"";
    const std::string sTail = "\"><Move/></r>";
    // Fills the attribute so that head, filler and tail together are exactly kMaxXmlTextBytes
    // long.
    const std::string sFill(XmlUtils::kMaxXmlTextBytes - sHead.size() - sTail.size(), 'x');
    CXmlNode oRoot;
    ASSERT_TRUE(oRoot.LoadXmlText(sHead + sFill + sTail));
    EXPECT_EQ(oRoot.ReadAttribute("v", "").size(), sFill.size());
    CXmlNode oMove;
    EXPECT_TRUE(oRoot.FindChild("Move", oMove));
    // One byte over the limit is enough to be refused.
    EXPECT_FALSE(oRoot.LoadXmlText(sHead + sFill + "x" + sTail));
    // 40 MiB of spaces between two tags: the size of the text decides, not how much content it
    // holds.
    EXPECT_FALSE(oRoot.LoadXmlText("<r>" + std::string(40u << 20, ' ') + "</r>"));
}

TEST(BadInput, LargeDocumentsWithinTheLimitLoad)
{
    std::string sText = "<r StartTime='1'>";
    // Each round adds 17 bytes, so the loop ends with at least 84 bytes to spare, enough for the
    // 20 bytes added after it.
    while (sText.size() < XmlUtils::kMaxXmlTextBytes - 100)
        sText += "<b>0123456789</b>";
    sText += "<Move n='last'/></r>";
    CXmlNode oRoot;
    ASSERT_TRUE(oRoot.LoadXmlText(sText));
    EXPECT_EQ(oRoot.ReadValue("StartTime", ""), "1");
    CXmlNode oChild;
    // Move comes after all the b elements, so the search has to pass every one of them; the search
    // for Scale below goes to the end and finds nothing.
    ASSERT_TRUE(oRoot.FindChild("Move", oChild));
    EXPECT_EQ(oChild.ReadAttribute("n", ""), "last");
    EXPECT_FALSE(oRoot.FindChild("Scale", oChild));
    ASSERT_TRUE(oRoot.FindChild("b", oChild));
    EXPECT_EQ(oChild.ReadText(""), "0123456789");
}

} // namespace
