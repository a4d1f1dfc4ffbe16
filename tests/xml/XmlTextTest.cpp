// ReadText and ReadAttribute give the text that the Windows DOM gives (white space not
// preserved): character data of all descendants, white-space-only runs dropped and
// marked by one space, both ends trimmed but not into CDATA, attributes normalised.
// The expected values were taken from the Windows DOM as Wine implements it; the Linux
// backend must give the same.
#include "xml/XmlNode.h"

#include "XmlTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using XmlUtils::CXmlNode;

// sDocument and sExpected own their text because some rows are put together at run time, such as
// the one with 400 spaces.
struct TextCase {
    const char* sLabel;
    std::string sDocument;
    std::string sExpected;
};

// Each document gets a fresh node, so nothing carries over between rows. A failed ASSERT_TRUE
// returns from this helper alone: the rows after it are skipped, but statements that follow the
// call in a test would still run.
void ExpectRootText(const std::vector<TextCase>& oCases)
{
    for (const TextCase& oCase : oCases) {
        SCOPED_TRACE(oCase.sLabel + std::string(": ") + Printable(oCase.sDocument));
        CXmlNode oRoot;
        ASSERT_TRUE(oRoot.LoadXmlText(oCase.sDocument));
        // The default text is given so that falling back to it cannot pass for an element that is
        // there but empty, for which the rows expect an empty string.
        EXPECT_EQ(Printable(oRoot.ReadText("<default>")), Printable(oCase.sExpected));
    }
}

TEST(ReadText, TrimsWhiteSpaceAtBothEnds)
{
    // Trimming sees resolved text, so a space written as a reference goes like a literal one. Only
    // space, tab and line ends count; a trim built on a Unicode white-space test would break the
    // rows with U+00A0, U+3000 and U+0085. In the CR LF row, XML line-end handling first gives
    // "\t\n x \ny\n", and the trim leaves "x \ny".
    ExpectRootText({
        {"spaces", "<r> x </r>", "x"},
        {"inner spaces kept", "<r>  a  b  </r>", "a  b"},
        {"only spaces", "<r>   </r>", ""},
        {"only line ends and tabs", "<r>\n\t \r\n</r>", ""},
        {"empty element", "<r/>", ""},
        {"character references are white space too", "<r>&#32;x&#32;</r>", "x"},
        {"tab and line feed references", "<r>&#9;x&#10;</r>", "x"},
        {"no-break space is not white space", "<r>&#160;x&#160;</r>", "\xC2\xA0x\xC2\xA0"},
        {"ideographic space is not white space", "<r>&#x3000;x</r>", "\xE3\x80\x80x"},
        {"next line is not white space", "<r>" + Utf8(0x85) + "x</r>", Utf8(0x85) + "x"},
        {"inner line feed kept", "<r>a\n b</r>", "a\n b"},
        {"inner tabs kept", "<r>a\t\tb</r>", "a\t\tb"},
        {"CR LF and CR become LF", "<r>\t\r\n x \r\ny\r</r>", "x \ny"},
        {"references resolved", "<r>a&amp;b&lt;&gt;&apos;&quot;&#x41;&#66;</r>", "a&b<>'\"AB"},
        {"non-BMP character", "<r>&#x1F600;</r>", "\xF0\x9F\x98\x80"},
    });
}

TEST(ReadText, JoinsTheCharacterDataOfAllDescendants)
{
    // The pieces are joined first and the whole is trimmed once. In the mixed row " a ", " b " and
    // " c " join to " a  b  c ", which becomes "a  b  c"; trimming each piece by itself would give
    // "abc".
    ExpectRootText({
        {"nested", "<r>a<b>b<c>c<d>d</d></c></b>e</r>", "abcde"},
        {"deeply nested, trimmed", "<r><b><c> deep </c></b></r>", "deep"},
        {"two children", "<r><b>1</b><b>2</b></r>", "12"},
        {"grandchild", "<r><x><b>1</b></x></r>", "1"},
        {"mixed content keeps inner spaces", "<r> a <b> b </b> c </r>", "a  b  c"},
        {"mixed content without spaces", "<r>a<b>b</b>c</r>", "abc"},
        {"child text keeps its spaces", "<r>a <b>  x  </b>c</r>", "a   x  c"},
        {"child text with spaces", "<r>a<b> x </b>c</r>", "a x c"},
        {"spaces at the ends of children", "<r><b> x </b><b> y </b></r>", "x  y"},
        {"empty child", "<r>a<b/>c</r>", "ac"},
        {"empty child between spaces", "<r>a <b/> c</r>", "a  c"},
        {"comments give no text", "<r>a<!-- c -->b</r>", "ab"},
        {"spaces around a comment", "<r>a <!-- c --> b</r>", "a  b"},
        {"instructions give no text", "<r><?pi data?>x</r>", "x"},
        {"comment first", "<r><!--x-->y</r>", "y"},
    });
}

TEST(ReadText, MarksADroppedWhiteSpaceRunWithOneSpace)
{
    // The mark is added to the spaces of kept text and does not replace them: " 1 ", the mark and
    // " 2 " give three spaces between the digits. Runs parted only by a comment, an instruction or
    // empty elements share one mark, as nothing was kept between them. A mark at either end falls
    // to the final trim.
    ExpectRootText({
        {"between children", "<r>\n  <b>1</b>\n  <c>2</c>\n</r>", "1 2"},
        {"between children with spaces", "<r>\n  <b> 1 </b>\n  <c> 2 </c>\n</r>", "1   2"},
        {"run inside a child", "<r> a <b> </b> c </r>", "a   c"},
        {"longer run inside a child", "<r>a<b>   </b>c</r>", "a c"},
        {"between empty children", "<r>a<b/>   <b/>c</r>", "a c"},
        {"between children with text", "<r><b>a</b>   <b>c</b></r>", "a c"},
        {"tab between children", "<r><b>a</b>\t<b>c</b></r>", "a c"},
        {"line ends between children", "<r><b>a</b>\n\n\t<b>c</b></r>", "a c"},
        {"after text and a child", "<r>a<b/>   <c/>d</r>", "a d"},
        {"leading run dropped", "<r><b/>   <b>c</b></r>", "c"},
        {"between runs of text", "<r>a <b/> <b/> c</r>", "a   c"},
        {"one mark for runs around a comment", "<r><b>a</b>  <!--x-->  <b>c</b></r>", "a c"},
        {"one mark for runs around an instruction", "<r><b>a</b>  <?p x?>  <b>c</b></r>", "a c"},
        {"text around a comment is kept", "<r>a  <!--x-->  c</r>", "a    c"},
        {"run at the end of a child", "<r><b>a<c/>   </b>d</r>", "a d"},
        {"run inside a child, leading", "<r><b><c/>   <c/></b>d</r>", "d"},
        {"several children", "<r> <b> x </b> <c> y </c> </r>", "x   y"},
        {"around one child", "<r> <b>x</b> </r>", "x"},
        {"deep, trimmed", "<r><b>   <c>x</c>   </b></r>", "x"},
        {"mark then text", "<r><b>a</b>\t<b>c</b>x</r>", "a cx"},
    });
}

// That DOM's parser hands character data on in pieces; a white-space-only piece
// directly before markup is dropped even after text. Pieces end at references, at
// a CR LF pair and, past a non-ASCII character, every 300 bytes.
TEST(ReadText, DropsWhiteSpacePiecesAsThatParserSplitsThem)
{
    // In the 300-byte row the accented letter takes 2 bytes, so the first piece holds it and 298
    // spaces and is kept. The other 102 spaces form a piece of their own before markup, which is
    // dropped and leaves one mark. With "a", a space reference and three literal spaces, the
    // reference is not directly before markup and stays, while the literal spaces shrink to a
    // mark: two spaces in all.
    ExpectRootText({
        {"CR LF starts a piece", "<r>a\r\n   <b>c</b></r>", "a c"},
        {"LF does not", "<r>a\n   <b>c</b></r>", "a\n   c"},
        {"literal spaces before markup are kept after text", "<r>a    <b>c</b></r>", "a    c"},
        {"a reference starts a piece", "<r>a&#32;   <b>c</b></r>", "a  c"},
        {"references between children", "<r>a<b/>&#32;&#32;&#32;<b/>c</r>", "a c"},
        {"references and spaces between children", "<r><b>a</b> &#32; <b>c</b></r>", "a c"},
        {"references between text children", "<r><b>a</b>&#32;&#32;&#32;<b>c</b></r>", "a c"},
        {"reference right before markup", "<r>a&#32;<b>c</b></r>", "a c"},
        {"references then markup", "<r>a&#32;&#32;<b>c</b></r>", "a  c"},
        {"slow path keeps a short run", "<r>\xC3\xA9   <b>c</b></r>", "\xC3\xA9   c"},
        {"slow path, 300-byte pieces",
         "<r>\xC3\xA9" + std::string(400, ' ') + "<b>c</b></r>", "\xC3\xA9" + std::string(298, ' ') + " c"},
        {"slow path after CR LF", "<r>a\r\n\xC3\xA9  <b>c</b></r>", "a\n\xC3\xA9  c"},
        {"lone CR", "<r>a\r  <b>c</b></r>", "a c"},
    });
}

TEST(ReadText, KeepsCDataContentAtTheEnds)
{
    // CDATA is a wall for the trim even when it is empty: in "empty CDATA stops the trim" the
    // spaces before the section go and the two after it stay. It is not reduced to a mark either,
    // so three spaces of CDATA between children stay three. Line ends inside it are still
    // normalised, because XML does that before it looks at markup.
    ExpectRootText({
        {"CDATA only", "<r><![CDATA[  x  ]]></r>", "  x  "},
        {"CDATA of one space", "<r><![CDATA[ ]]></r>", " "},
        {"text around CDATA", "<r> a <![CDATA[  x  ]]> b </r>", "a   x   b"},
        {"runs around CDATA", "<r> <![CDATA[x]]> </r>", "x"},
        {"CDATA first", "<r><![CDATA[ x]]> y </r>", " x y"},
        {"CDATA last", "<r> a <![CDATA[ ]]></r>", "a  "},
        {"CDATA between empty runs", "<r><b> </b><![CDATA[ c ]]><b> </b></r>", " c "},
        {"empty CDATA stops the trim", "<r>  <![CDATA[]]>  x</r>", "  x"},
        {"empty CDATA at the end", "<r>x  <![CDATA[]]>  </r>", "x  "},
        {"white-space CDATA between children", "<r><b>a</b><![CDATA[   ]]><b>c</b></r>", "a   c"},
        {"run after CDATA", "<r><b>a</b><![CDATA[x]]>   <b>c</b></r>", "ax c"},
        {"run before CDATA", "<r><b>a</b>   <![CDATA[x]]><b>c</b></r>", "a xc"},
        {"CDATA line ends", "<r><![CDATA[a\r\nb\rc]]></r>", "a\nb\nc"},
        {"CDATA in a child", "<r> <b><![CDATA[ x ]]></b> </r>", " x "},
    });
}

TEST(ReadText, KeepsEverythingUnderXmlSpacePreserve)
{
    // Two decisions are tested apart. The setting of the element being read decides on the trim,
    // so preserve on a child does not save its outer spaces from a root without it. The setting in
    // force where the text stands decides whether a white-space-only run is dropped. An unknown
    // value such as "keep" changes nothing.
    ExpectRootText({
        {"preserve", "<r xml:space=\"preserve\">  x  </r>", "  x  "},
        {"preserve between children", "<r xml:space=\"preserve\"><b>a</b>   <b>c</b></r>", "a   c"},
        {"preserve in a child, trimmed by the root", "<r><b xml:space=\"preserve\">  x  </b></r>", "x"},
        {"preserve in a child between runs", "<r>  <b xml:space=\"preserve\">  x  </b>  </r>", "x"},
        {"default inside preserve", "<r xml:space=\"preserve\"><b xml:space=\"default\">  x  </b></r>", "  x  "},
        {"other values inherit", "<r xml:space=\"keep\">  x  </r>", "x"},
    });
}

TEST(ReadText, OfAChildElement)
{
    CXmlNode oRoot;
    // A child read by itself is trimmed by itself, and the text of its siblings stays out. In the
    // second child the outer runs go and the inner one leaves its mark, giving "x y".
    ASSERT_TRUE(oRoot.LoadXmlText("<r>\n  <StartTime>\n    2.5\n  </StartTime>\n  <b> <c>x</c> <c>y</c> </b>\n</r>"));
    CXmlNode oChild;
    ASSERT_TRUE(oRoot.FindChild("StartTime", oChild));
    EXPECT_EQ(Printable(oChild.ReadText("<default>")), Printable("2.5"));
    ASSERT_TRUE(oRoot.FindChild("b", oChild));
    EXPECT_EQ(Printable(oChild.ReadText("<default>")), Printable("x y"));
}

// An sExpected of "<default>" means that the attribute must not be found, unlike an empty string,
// which means found without usable text.
struct AttributeCase {
    const char* sLabel;
    std::string sDocument;
    const char* sName;
    std::string sExpected;
};

TEST(ReadAttribute, NormalisesAsXmlSaysAndGivesNothingForWhiteSpace)
{
    // Literal white space turns into spaces one for one, with CR LF counting as a single line end,
    // so "x\ry\r\nz" reads "x y z". Characters written as references escape this and keep their
    // value. A value of nothing but white space reads as empty whichever way it was written, yet
    // it still counts as present, so the default is not used.
    const std::vector<AttributeCase> oCases = {
        {"literal tab, LF, CR LF become spaces", "<r v=\" a\tb\nc\r\nd \"/>", "v", " a b c d "},
        {"CR and CR LF become one space each", "<r v=\"x\ry\r\nz\"/>", "v", "x y z"},
        {"references stay as they are", "<r v=\"&#9;x&#10;&#13;\"/>", "v", "\tx\n\r"},
        {"spaces are not trimmed", "<r v=\"  x  \"/>", "v", "  x  "},
        {"one character with spaces", "<r v=\" x \"/>", "v", " x "},
        {"present and empty", "<r v=\"\"/>", "v", ""},
        {"only spaces give empty", "<r v=\"   \"/>", "v", ""},
        {"only a tab reference gives empty", "<r v=\"&#9;\"/>", "v", ""},
        {"only references to white space", "<r v=\"&#10;&#32;\"/>", "v", ""},
        {"only literal white space", "<r v=\"\n\t\"/>", "v", ""},
        {"white space even under preserve", "<r xml:space=\"preserve\" v=\"   \"/>", "v", ""},
        {"entity references", "<r v=\"a&amp;b&quot;&apos;&lt;&gt;\"/>", "v", "a&b\"'<>"},
        {"ampersand between spaces", "<r v=\"&#32;&amp;&#32;\"/>", "v", " & "},
        {"single quotes", "<r v='say \"1\"'/>", "v", "say \"1\""},
        {"greater-than is allowed", "<r v=\"a>b\"/>", "v", "a>b"},
        {"prefixed name", "<r xmlns:p=\"urn:x\" p:v=\"1\" v=\"2\"/>", "p:v", "1"},
        {"unprefixed beside it", "<r xmlns:p=\"urn:x\" p:v=\"1\" v=\"2\"/>", "v", "2"},
        {"xml:space", "<r xml:space=\"preserve\"/>", "xml:space", "preserve"},
        {"xml:lang", "<r xml:lang=\"en\"/>", "xml:lang", "en"},
        {"case-sensitive", "<r V=\"1\"/>", "v", "<default>"},
        {"prefix is part of the name", "<r xmlns:p=\"urn:x\" p:v=\"1\"/>", "v", "<default>"},
        {"prefix case", "<r xmlns:p=\"urn:x\" p:v=\"1\"/>", "P:v", "<default>"},
        {"namespace declarations are not found", "<r xmlns:p=\"urn:x\"/>", "xmlns:p", "<default>"},
        {"default namespace declaration is not found", "<r xmlns=\"urn:x\" v=\"2\"/>", "xmlns", "<default>"},
        {"default namespace leaves others", "<r xmlns=\"urn:x\" v=\"2\"/>", "v", "2"},
        {"non-BMP", "<r v=\"&#x1F600;\xF0\x9F\x98\x81\"/>", "v", "\xF0\x9F\x98\x80\xF0\x9F\x98\x81"},
    };
    for (const AttributeCase& oCase : oCases) {
        SCOPED_TRACE(oCase.sLabel + std::string(": ") + Printable(oCase.sDocument));
        CXmlNode oRoot;
        ASSERT_TRUE(oRoot.LoadXmlText(oCase.sDocument));
        EXPECT_EQ(Printable(oRoot.ReadAttribute(oCase.sName, "<default>")), Printable(oCase.sExpected));
    }
}

// The lookup goes by the name as written, prefix included, and not by namespace: p:b and q:b share
// the namespace urn:x but are told apart. The prefixed element stands first, so a match on the
// local name alone would return "1" for "b".
TEST(FindChild, MatchesQualifiedNamesExactly)
{
    CXmlNode oRoot;
    ASSERT_TRUE(oRoot.LoadXmlText(
        "<r xmlns:p=\"urn:x\" xmlns=\"urn:d\"><p:b n='1'/><b n='2'/><q:b xmlns:q='urn:x' n='3'/></r>"));
    const std::vector<std::pair<const char*, const char*>> oCases = {
        {"b", "2"}, {"p:b", "1"}, {"q:b", "3"}, {"P:b", "<none>"}, {"x:b", "<none>"}};
    for (const auto& [sName, sExpected] : oCases) {
        SCOPED_TRACE(sName);
        CXmlNode oChild;
        oRoot.FindChild(sName, oChild);
        EXPECT_EQ(oChild.ReadAttribute("n", "<none>"), sExpected);
    }
}

} // namespace
