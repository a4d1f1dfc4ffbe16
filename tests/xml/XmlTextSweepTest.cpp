// Seeded sweeps over generated documents: every result of every document folds into one
// CRC, and the constant is the same on both platforms, so the Linux backend answers as
// the Windows DOM does (it was measured there). To see a single iteration, set
// ORBEL_XML_SWEEP_DUMP to a file name: every document and its results are written there,
// one per line, ready to compare between the platforms.
#include "xml/XmlNode.h"

#include "XmlTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

using XmlUtils::CXmlNode;

// xorshift32: the same sequence on every platform and compiler.
class Random {
public:
    explicit Random(std::uint32_t nSeed) : m_nState(nSeed * 2654435761u + 1) {}
    std::uint32_t Below(std::uint32_t nLimit)
    {
        m_nState ^= m_nState << 13;
        m_nState ^= m_nState >> 17;
        m_nState ^= m_nState << 5;
        return m_nState % nLimit;
    }
    template <class Array>
    const auto& Pick(const Array& oChoices)
    {
        return oChoices[Below(static_cast<std::uint32_t>(oChoices.size()))];
    }

private:
    std::uint32_t m_nState;
};

const std::array<std::string, 24> kTexts = {
    "a", "b c", " ", "  ", "\t", "\n", "\r\n", "\r", "&#32;", "&#9;", "&#10;", "&#13;",
    "&amp;", "&lt;", "\xC3\xA9", "\xE4\xB8\xAD", "x ", " y", "   \n  ", " \r\n\t", std::string(310, ' '),
    "\xC3\xA9" + std::string(305, ' '), "&#160;", "z\r\n  "};
const std::array<std::string, 7> kCData = {"", " ", "x", " x ", "\r\n", "a\rb", "  \n"};
const std::array<std::string, 8> kValues = {"", " ", "a b", "\t\n", "&#9;", " &amp; ", "x\r\ny", "&#32;q&#10;"};
const std::array<std::string, 5> kSpace = {"", "", " xml:space=\"preserve\"", " xml:space=\"default\"",
                                           " xml:space=\"x\""};

// xml:space only where bSpace: a damaged xml:space would become an undeclared prefix,
// which Wine's DOM accepts (see NamespaceErrorsDoNotLoad).
std::string SpaceAttribute(Random& oRandom, bool bSpace)
{
    const std::string& sAttribute = oRandom.Pick(kSpace);
    return bSpace ? sAttribute : std::string();
}

void AppendContent(Random& oRandom, int nDepth, bool bSpace, std::string& sText)
{
    const std::uint32_t nCount = oRandom.Below(6);
    for (std::uint32_t i = 0; i < nCount; ++i) {
        switch (oRandom.Below(nDepth < 4 ? 9 : 7)) {
        case 4:
            sText += "<![CDATA[" + oRandom.Pick(kCData) + "]]>";
            break;
        case 5:
            sText += oRandom.Below(2) ? "<!--x-->" : "<?p  x ?>";
            break;
        case 7:
        case 8: {
            const char* sName = oRandom.Below(2) ? "b" : "c";
            sText += std::string("<") + sName + SpaceAttribute(oRandom, bSpace) + ">";
            AppendContent(oRandom, nDepth + 1, bSpace, sText);
            sText += std::string("</") + sName + ">";
            break;
        }
        default:
            sText += oRandom.Pick(kTexts);
            break;
        }
    }
}

std::string MakeDocument(Random& oRandom, bool bSpace)
{
    std::string sText = "<r v=\"" + oRandom.Pick(kValues) + "\"";
    sText += SpaceAttribute(oRandom, bSpace) + ">";
    AppendContent(oRandom, 0, bSpace, sText);
    return sText + "</r>";
}

// Damages a document in one or two places; the result may or may not be well formed.
std::string Damage(Random& oRandom, std::string sText)
{
    static const std::array<std::string, 44> kInserts = {
        "<", ">", "&", "]]>", "--", "<!--", "-->", "<?", "?>", "</b>", "<b>", "\"", "'", "=", " ",
        "&#0;", "&#x110000;", "&foo;", "<![CDATA[", "/", "<!DOCTYPE r>", "\x01", "\xFF", "&#x41;", "<?xml v?>",
        "<r/>", "<b a='1' a='2'/>", "<!---->", "<?pi?>", "&#x20;", "\t", "\r", "]]", "<![CDATA[]]>", "&#xD800;",
        "<!ELEMENT r ANY>", "\xC3\xA9", "\xE3\x80\x81", "<b v=\"\r\n\t&amp;\"/>", "&#65", "<c/>", "</r>", "\n",
        "<?xml version=\"1.0\"?>"};
    const int nDamages = 1 + static_cast<int>(oRandom.Below(2));
    for (int i = 0; i < nDamages; ++i) {
        const std::uint32_t nAt = oRandom.Below(static_cast<std::uint32_t>(sText.size() + 1));
        if (oRandom.Below(3) == 0)
            sText.erase(nAt, 1 + oRandom.Below(3));
        else
            sText.insert(nAt, oRandom.Pick(kInserts));
    }
    return sText;
}

// Everything the reader can say about a document, in one line.
std::string Results(const std::string& sText)
{
    CXmlNode oRoot;
    const bool bLoaded = oRoot.LoadXmlText(sText);
    std::string sResults = bLoaded ? "loaded" : "refused";
    sResults += " name=" + Printable(oRoot.ReadName());
    sResults += " text=" + Printable(oRoot.ReadText("<d>"));
    sResults += " v=" + Printable(oRoot.ReadAttribute("v", "<d>"));
    sResults += " c=" + Printable(oRoot.ReadValue("c", "<d>"));
    CXmlNode oChild;
    if (oRoot.FindChild("b", oChild))
        sResults += " b=" + Printable(oChild.ReadText("<d>"));
    return sResults;
}

std::uint32_t Sweep(const char* sName, int nIterations, bool bDamage)
{
    std::unique_ptr<std::ofstream> pDump;
    if (const char* sPath = std::getenv("ORBEL_XML_SWEEP_DUMP"))
        pDump = std::make_unique<std::ofstream>(std::string(sPath) + "." + sName, std::ios::binary);
    std::uint32_t nCrc = 0;
    for (int i = 0; i < nIterations; ++i) {
        Random oRandom(static_cast<std::uint32_t>(i));
        std::string sText = MakeDocument(oRandom, !bDamage);
        if (bDamage)
            sText = Damage(oRandom, std::move(sText));
        const std::string sResults = Results(sText);
        nCrc = Crc32(sResults, nCrc);
        if (pDump)
            *pDump << i << ' ' << Printable(sText) << '\n' << i << ' ' << sResults << '\n';
    }
    return nCrc;
}

TEST(TextSweep, GeneratedDocumentsReadAsOnTheWindowsDom)
{
    EXPECT_EQ(Sweep("documents", 4000, false), 3222718705u);
}

TEST(TextSweep, DamagedDocumentsLoadOrNotAsOnTheWindowsDom)
{
    EXPECT_EQ(Sweep("damaged", 4000, true), 3192426690u);
}

} // namespace
