// CXmlNode: loading, standing on the first child, the value readers and their defaults,
// FindChild's direct-children-only and first-of-two rules, attach and lifetime rules.
#include "xml/XmlNode.h"

#include "xml/XmlTextScreen.h"

#include "XmlTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using XmlUtils::CXmlNode;
using XmlUtils::XmlDomNode;

// No test document holds this as a value, so getting it back proves that the reader fell back to
// its default.
const char* const kDefault = "<default>";

// A reader that counts the calls FindChild makes on it.
class RecordingReader : public CXmlNode {
public:
    // Counts before handing on to the base class, so an attach that fails is counted as well. The
    // base call still does the real work, which lets the tests read from this reader afterwards.
    bool AttachNode(const XmlDomNode& pNode) override
    {
        ++m_nAttachCalls;
        return CXmlNode::AttachNode(pNode);
    }
    int m_nAttachCalls = 0;
};

// What an empty reader must answer: no name, the caller's default from all three value readers,
// and no child. The tests that call this after a successful load use documents with v='1', so a
// reader that had kept its old node would answer "1" and be caught.
void ExpectEmpty(const CXmlNode& oReader)
{
    EXPECT_EQ(oReader.ReadName(), "");
    EXPECT_EQ(oReader.ReadAttribute("v", kDefault), kDefault);
    EXPECT_EQ(oReader.ReadText(kDefault), kDefault);
    EXPECT_EQ(oReader.ReadValue("v", kDefault), kDefault);
    CXmlNode oChild;
    EXPECT_FALSE(oReader.FindChild("b", oChild));
}

TEST(CXmlNode, NewReaderIsEmpty)
{
    CXmlNode oReader;
    ExpectEmpty(oReader);
}

TEST(CXmlNode, EmptyTextDoesNotLoad)
{
    CXmlNode oReader;
    // Loaded first so that the failing load has something to clear; on a new reader the check
    // below would pass even if nothing were reset.
    ASSERT_TRUE(oReader.LoadXmlText("<r v='1'/>"));
    EXPECT_FALSE(oReader.LoadXmlText(""));
    ExpectEmpty(oReader);
}

TEST(CXmlNode, TextThatIsNotWellFormedDoesNotLoad)
{
    // The comment alone breaks no rule of its own but leaves the document without a root element,
    // so it counts as a failure like the rest.
    for (const char* sText : {"<r>", "abc", "<r></s>", "<a/><b/>", "<r v='1'", "<!--c-->"}) {
        SCOPED_TRACE(sText);
        CXmlNode oReader;
        EXPECT_FALSE(oReader.LoadXmlText(sText));
        ExpectEmpty(oReader);
    }
}

TEST(CXmlNode, StandsOnTheRootElementOfAPlainDocument)
{
    CXmlNode oRoot;
    ASSERT_TRUE(oRoot.LoadXmlText("<bgra StartTime='2.5'><Move Path='0 1 2'/></bgra>"));
    EXPECT_EQ(oRoot.ReadName(), "bgra");
    EXPECT_EQ(oRoot.ReadAttribute("StartTime", kDefault), "2.5");
    CXmlNode oMove;
    ASSERT_TRUE(oRoot.FindChild("Move", oMove));
    EXPECT_EQ(oMove.ReadName(), "Move");
    EXPECT_EQ(oMove.ReadAttribute("Path", kDefault), "0 1 2");
}

// A document and what its first child must report: sName is the expected ReadName and sText2 the
// expected ReadText.
struct FirstChildCase {
    const char* sLabel;
    const char* sText;
    const char* sName;
    const char* sText2;
};

// The reader stands on the document's first child, whatever it is; a section or root
// value is then never found.
TEST(CXmlNode, StandsOnTheFirstChildEvenWhenItIsNoElement)
{
    // An instruction's data starts after the white space behind its target and keeps everything
    // from there on, trailing spaces included. A declaration is rebuilt instead: double quotes and
    // one space between its parts, so version='1.0' followed by three spaces and encoding="UTF-8"
    // reads as version="1.0" encoding="UTF-8". The case of the encoding label stays as written.
    const std::vector<FirstChildCase> oCases = {
        {"comment", "<!--c--><r StartTime='1'><Move/></r>", "#comment", "c"},
        {"comment keeps its spaces", "<!--  c  --><r StartTime='1'><Move/></r>", "#comment", "  c  "},
        {"processing instruction", "<?pi x?><r StartTime='1'><Move/></r>", "pi", "x"},
        {"instruction data keeps trailing spaces", "<?pi   x  y  ?><r StartTime='1'/>", "pi", "x  y  "},
        {"instruction without data", "<?pi?><r StartTime='1'/>", "pi", ""},
        {"stylesheet instruction", "<?xml-stylesheet href=\"a\"?><r StartTime='1'/>", "xml-stylesheet", "href=\"a\""},
        {"declaration", "<?xml version=\"1.0\"?><r StartTime='1'><Move/></r>", "xml", "version=\"1.0\""},
        {"declaration, quoting and spacing canonical",
         "<?xml version='1.0'   encoding=\"UTF-8\"  ?><r StartTime='1'/>", "xml",
         "version=\"1.0\" encoding=\"UTF-8\""},
        {"declaration keeps the label as written", "<?xml version=\"1.0\" encoding=\"utf-8\"?><r/>", "xml",
         "version=\"1.0\" encoding=\"utf-8\""},
        {"standalone declaration", "<?xml version=\"1.0\" standalone=\"yes\"?><r/>", "xml",
         "version=\"1.0\" standalone=\"yes\""},
        {"all three", "<?xml version=\"1.1\" encoding=\"ISO-8859-1\" standalone=\"no\"?><r/>", "xml",
         "version=\"1.1\" encoding=\"ISO-8859-1\" standalone=\"no\""},
    };
    for (const FirstChildCase& oCase : oCases) {
        SCOPED_TRACE(oCase.sLabel);
        CXmlNode oReader;
        ASSERT_TRUE(oReader.LoadXmlText(oCase.sText));
        EXPECT_EQ(oReader.ReadName(), oCase.sName);
        EXPECT_EQ(Printable(oReader.ReadText(kDefault)), Printable(oCase.sText2));
        // Nearly all the documents do have StartTime, on the root element. Getting the default
        // shows that the reader does not look past the node it stands on.
        EXPECT_EQ(oReader.ReadAttribute("StartTime", kDefault), kDefault);
        // The version of a declaration can be read only as part of its text, not as an attribute.
        EXPECT_EQ(oReader.ReadAttribute("version", kDefault), kDefault);
        EXPECT_EQ(oReader.ReadValue("StartTime", kDefault), kDefault);
        CXmlNode oSection;
        EXPECT_FALSE(oReader.FindChild("Move", oSection));
        // Even the root element cannot be found by its name, since it is a sibling of this node
        // and not a child.
        EXPECT_FALSE(oReader.FindChild("r", oSection));
    }
}

TEST(CXmlNode, LeadingWhiteSpaceAndByteOrderMarkAreSkipped)
{
    // The mark may come before the white space, after it or without any. A declaration is accepted
    // after a line break too, although XML wants it at the very start; after a comment it is
    // refused, as XmlBadInputTest.cpp shows.
    const std::vector<std::pair<const char*, const char*>> oCases = {
        {"  \n\t\r<r v='1'/>", "r"},
        {"\xEF\xBB\xBF<r v='1'/>", "r"},
        {"\xEF\xBB\xBF \n<r v='1'/>", "r"},
        {" \xEF\xBB\xBF<r v='1'/>", "r"},
        {"\n<?xml version='1.0'?><r v='1'/>", "xml"},
        {"\xEF\xBB\xBF<?xml version='1.0'?><r v='1'/>", "xml"},
    };
    for (const auto& [sText, sName] : oCases) {
        SCOPED_TRACE(Printable(sText));
        CXmlNode oReader;
        ASSERT_TRUE(oReader.LoadXmlText(sText));
        EXPECT_EQ(oReader.ReadName(), sName);
    }
}

struct ValueCase {
    const char* sLabel;
    const char* sText;
    const char* sExpected;
};

TEST(CXmlNode, ReadValueTakesTheAttributeThenTheChildElementThenTheDefault)
{
    // Present but empty counts as found, for the attribute as well as for the child, so neither
    // falls through to the next step. In the last case the attribute holds the very string that
    // marks a missing attribute, so it is passed over and the child's 9 is returned.
    const std::vector<ValueCase> oCases = {
        {"attribute", "<r StartTime='2.5'/>", "2.5"},
        {"empty attribute wins over the child", "<r StartTime=''><StartTime>2.5</StartTime></r>", ""},
        {"attribute wins over the child", "<r StartTime='1'><StartTime>2.5</StartTime></r>", "1"},
        {"child element", "<r><StartTime>2.5</StartTime></r>", "2.5"},
        {"child element's text is trimmed", "<r><StartTime>\n  2.5\n</StartTime></r>", "2.5"},
        {"first of two children", "<r><StartTime>1</StartTime><StartTime>2</StartTime></r>", "1"},
        {"empty child element", "<r><StartTime/></r>", ""},
        {"neither", "<r EndTime='3'><EndTime>4</EndTime></r>", "<none>"},
        {"grandchild is not a child", "<r><x><StartTime>2.5</StartTime></x></r>", "<none>"},
        {"names are case-sensitive", "<r starttime='1'><STARTTIME>2</STARTTIME></r>", "<none>"},
        {"the marker itself reads as absent",
         "<r StartTime='#XmlUtils:CXmlNode:ReadValue:no-attribute:7Qz9K2!#'><StartTime>9</StartTime></r>", "9"},
    };
    for (const ValueCase& oCase : oCases) {
        SCOPED_TRACE(oCase.sLabel);
        CXmlNode oRoot;
        ASSERT_TRUE(oRoot.LoadXmlText(oCase.sText));
        EXPECT_EQ(Printable(oRoot.ReadValue("StartTime", "<none>")), Printable(oCase.sExpected));
    }
}

TEST(CXmlNode, ReadAttributeTellsEmptyFromAbsentAndIsCaseSensitive)
{
    CXmlNode oRoot;
    // Path and path differ only in case and stand side by side, so a lookup that ignored case
    // would return the wrong one of the two. Names are not trimmed either: "Units " with a space
    // behind it finds nothing.
    ASSERT_TRUE(oRoot.LoadXmlText("<r Path='' path='1 2 3' Units='0 1'/>"));
    EXPECT_EQ(oRoot.ReadAttribute("Path", kDefault), "");
    EXPECT_EQ(oRoot.ReadAttribute("path", kDefault), "1 2 3");
    EXPECT_EQ(oRoot.ReadAttribute("PATH", kDefault), kDefault);
    EXPECT_EQ(oRoot.ReadAttribute("Units", kDefault), "0 1");
    EXPECT_EQ(oRoot.ReadAttribute("", kDefault), kDefault);
    EXPECT_EQ(oRoot.ReadAttribute("Units ", kDefault), kDefault);
}

TEST(CXmlNode, FindChildIsCaseSensitive)
{
    CXmlNode oRoot;
    ASSERT_TRUE(oRoot.LoadXmlText("<r><move Path='1'/><MOVE/></r>"));
    CXmlNode oChild;
    EXPECT_FALSE(oRoot.FindChild("Move", oChild));
    // A search that finds nothing leaves a new second reader as empty as it was.
    EXPECT_EQ(oChild.ReadName(), "");
    ASSERT_TRUE(oRoot.FindChild("move", oChild));
    EXPECT_EQ(oChild.ReadAttribute("Path", kDefault), "1");
}

TEST(CXmlNode, FindChildAttachesTheFirstOfTwoInDocumentOrder)
{
    CXmlNode oRoot;
    // The Scale between the two Moves keeps them from being neighbours; the first one still wins.
    ASSERT_TRUE(oRoot.LoadXmlText("<r><Move n='1'/><Scale/><Move n='2'/></r>"));
    CXmlNode oMove;
    ASSERT_TRUE(oRoot.FindChild("Move", oMove));
    EXPECT_EQ(oMove.ReadAttribute("n", kDefault), "1");
}

TEST(CXmlNode, FindChildFindsDirectChildrenOnly)
{
    CXmlNode oRoot;
    // Move turns up three times without being a child element of the root: one level too deep,
    // inside a comment and as the target of an instruction. Deeper elements are reached one level
    // at a time, here through Effects.
    ASSERT_TRUE(oRoot.LoadXmlText("<r><Effects><Move n='deep'/></Effects><!--<Move/>--><?Move?></r>"));
    CXmlNode oMove;
    EXPECT_FALSE(oRoot.FindChild("Move", oMove));
    CXmlNode oEffects;
    ASSERT_TRUE(oRoot.FindChild("Effects", oEffects));
    ASSERT_TRUE(oEffects.FindChild("Move", oMove));
    EXPECT_EQ(oMove.ReadAttribute("n", kDefault), "deep");
}

// Names that would mean something else as a query select nothing.
TEST(CXmlNode, FindChildTakesTheNameLiterally)
{
    CXmlNode oRoot;
    ASSERT_TRUE(oRoot.LoadXmlText("<r v='1'>t<c>x</c><!--c--></r>"));
    // Read as XPath, most of these would select something: "*" the element c, "@v" the attribute,
    // "c/.." the root itself. The names with a space before or after c show that the name is not
    // trimmed before it is compared.
    for (const char* sName : {"", "*", "@v", "text()", "c/..", ".", "..", "c ", " c", "comment()", "node()"}) {
        SCOPED_TRACE(Printable(sName));
        CXmlNode oChild;
        EXPECT_FALSE(oRoot.FindChild(sName, oChild));
        EXPECT_EQ(oChild.ReadName(), "");
    }
}

TEST(CXmlNode, FindChildCallsAttachNodeOnTheSecondReader)
{
    CXmlNode oRoot;
    ASSERT_TRUE(oRoot.LoadXmlText("<r><Move/></r>"));
    RecordingReader oSecond;
    EXPECT_TRUE(oRoot.FindChild("Move", oSecond));
    EXPECT_EQ(oSecond.m_nAttachCalls, 1);
    // A miss must not call AttachNode at all. The count stays at 1 and the second reader still
    // stands on the Move found before, so callers have to go by the return value and not by what
    // the reader holds.
    EXPECT_FALSE(oRoot.FindChild("Scale", oSecond));
    EXPECT_EQ(oSecond.m_nAttachCalls, 1);
    EXPECT_EQ(oSecond.ReadName(), "Move");
}

TEST(CXmlNode, FindChildOnAnEmptyReaderLeavesTheSecondReaderUntouched)
{
    CXmlNode oEmpty;
    RecordingReader oSecond;
    EXPECT_FALSE(oEmpty.FindChild("Move", oSecond));
    EXPECT_EQ(oSecond.m_nAttachCalls, 0);
    EXPECT_EQ(oSecond.ReadName(), "");

    CXmlNode oRoot;
    ASSERT_TRUE(oRoot.LoadXmlText("<r><Move/></r>"));
    // The same again with a second reader that already stands on a node: the one call counted
    // comes from this search, and the failing one after it changes nothing.
    ASSERT_TRUE(oRoot.FindChild("Move", oSecond));
    EXPECT_FALSE(oEmpty.FindChild("Move", oSecond));
    EXPECT_EQ(oSecond.m_nAttachCalls, 1);
    EXPECT_EQ(oSecond.ReadName(), "Move");
}

TEST(CXmlNode, AnAttachedReaderOutlivesTheReaderThatLoadedTheDocument)
{
    CXmlNode oMove;
    {
        CXmlNode oRoot;
        ASSERT_TRUE(oRoot.LoadXmlText("<r><Move Path='0 1 2'>x</Move></r>"));
        ASSERT_TRUE(oRoot.FindChild("Move", oMove));
        // The first document loses its loading reader twice over: this load replaces it, and the
        // end of the block destroys the reader. The node that oMove stands on has to keep its
        // document alive by itself.
        ASSERT_TRUE(oRoot.LoadXmlText("<other/>"));
        EXPECT_EQ(oRoot.ReadName(), "other");
    }
    EXPECT_EQ(oMove.ReadName(), "Move");
    EXPECT_EQ(oMove.ReadAttribute("Path", kDefault), "0 1 2");
    EXPECT_EQ(oMove.ReadText(kDefault), "x");
}

TEST(CXmlNode, AttachingANullNodeEmptiesTheReader)
{
    CXmlNode oRoot;
    ASSERT_TRUE(oRoot.LoadXmlText("<r v='1'/>"));
    // A default-constructed XmlDomNode is null. Attaching it fails and also drops the current
    // node, unlike a failed FindChild, which leaves the second reader alone.
    EXPECT_FALSE(oRoot.AttachNode(XmlDomNode()));
    ExpectEmpty(oRoot);
}

TEST(CXmlNode, ResetEmptiesTheReader)
{
    CXmlNode oRoot;
    ASSERT_TRUE(oRoot.LoadXmlText("<r v='1'/>"));
    // Resetting has to bring back every answer of a new reader, not just the empty name.
    oRoot.Reset();
    ExpectEmpty(oRoot);
}

TEST(CXmlNode, FindChildCanAttachTheReaderItself)
{
    CXmlNode oReader;
    ASSERT_TRUE(oReader.LoadXmlText("<r><a><b n='1'/></a></r>"));
    // The reader is both the one searched and the one attached, so FindChild must have its result
    // in hand before the old node is let go.
    ASSERT_TRUE(oReader.FindChild("a", oReader));
    ASSERT_TRUE(oReader.FindChild("b", oReader));
    EXPECT_EQ(oReader.ReadAttribute("n", kDefault), "1");
}

TEST(CXmlNode, UsesUtf8ForNamesAndValues)
{
    CXmlNode oRoot;
    // The names use two-byte sequences, the attribute a three-byte one and the child's text a
    // four-byte one. That last character lies beyond U+FFFF and becomes a surrogate pair in a DOM
    // that works in UTF-16, so it also tests the way there and back.
    ASSERT_TRUE(oRoot.LoadXmlText("<\xC3\xA9l\xC3\xA9ment \xC3\xA9t\xC3\xA9='\xE4\xB8\xAD'>"
                                  "<n\xC3\xA9>\xF0\x9F\x98\x80</n\xC3\xA9></\xC3\xA9l\xC3\xA9ment>"));
    EXPECT_EQ(Printable(oRoot.ReadName()), Printable("\xC3\xA9l\xC3\xA9ment"));
    EXPECT_EQ(Printable(oRoot.ReadAttribute("\xC3\xA9t\xC3\xA9", kDefault)), Printable("\xE4\xB8\xAD"));
    EXPECT_EQ(Printable(oRoot.ReadValue("n\xC3\xA9", kDefault)), Printable("\xF0\x9F\x98\x80"));
}

// A temporary file that goes away with the test.
class TemporaryFile {
public:
    // The name goes through std::u8string so that the path takes it as UTF-8 everywhere; on
    // Windows a plain std::string would be read in the active code page. The stream is closed when
    // the constructor ends, so the file is complete as soon as the object exists.
    TemporaryFile(const std::string& sUtf8Name, const std::string& sContent)
        : m_oPath(std::filesystem::temp_directory_path() /
                  std::filesystem::path(std::u8string(sUtf8Name.begin(), sUtf8Name.end())))
    {
        std::ofstream oFile(m_oPath, std::ios::binary);
        oFile << sContent;
    }
    // Uses the overload that reports through an error code, because an exception leaving a
    // destructor would end the program.
    ~TemporaryFile()
    {
        std::error_code oError;
        std::filesystem::remove(m_oPath, oError);
    }
    // The path as UTF-8 bytes in a std::string, the form in which the tests hand it to
    // LoadXmlFile.
    std::string Utf8Path() const
    {
        const std::u8string s = m_oPath.u8string();
        return std::string(s.begin(), s.end());
    }

private:
    std::filesystem::path m_oPath;
};

TEST(CXmlNode, LoadXmlFileReadsALocalFile)
{
    // The accented letter in the file name checks that LoadXmlFile takes its path as UTF-8.
    const TemporaryFile oFile("orbel-xml-\xC3\xA9-test.xml", "<r StartTime='2.5'><Move/></r>");
    CXmlNode oRoot;
    ASSERT_TRUE(oRoot.LoadXmlFile(oFile.Utf8Path())) << oFile.Utf8Path();
    EXPECT_EQ(oRoot.ReadValue("StartTime", kDefault), "2.5");
    CXmlNode oMove;
    EXPECT_TRUE(oRoot.FindChild("Move", oMove));
}

TEST(CXmlNode, LoadXmlFileFailsAndLeavesTheReaderEmpty)
{
    const TemporaryFile oBad("orbel-xml-bad-test.xml", "<r>");
    const TemporaryFile oEmpty("orbel-xml-empty-test.xml", "");
    // The filler alone is as long as the limit, so the markup around it puts the file 9 bytes
    // over.
    const TemporaryFile oLarge("orbel-xml-large-test.xml",
                               "<r v='" + std::string(XmlUtils::kMaxXmlTextBytes, 'x') + "'/>");
    // Besides the three bad files, the paths cover a missing file, an empty path, a web address
    // and a directory, none of which can be read as a local file.
    for (const std::string& sPath : {oBad.Utf8Path(), oEmpty.Utf8Path(), oLarge.Utf8Path(),
                                     oBad.Utf8Path() + ".missing", std::string(), std::string("http://localhost/x.xml"),
                                     std::filesystem::temp_directory_path().string()}) {
        SCOPED_TRACE(sPath);
        CXmlNode oReader;
        // A document is loaded first, so the failure has to empty the reader and not merely leave
        // it as it was.
        ASSERT_TRUE(oReader.LoadXmlText("<r v='1'/>"));
        EXPECT_FALSE(oReader.LoadXmlFile(sPath));
        ExpectEmpty(oReader);
    }
}

} // namespace
