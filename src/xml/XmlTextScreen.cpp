/*
 * Decides whether a document's text may go on to a parser, and hands back its UTF-16 form when it
 * may. ScreenXmlText runs the checks from cheapest to most specific: size, conversion, characters,
 * start, declaration, document type. The later helpers look at fixed offsets from the start, so
 * leading white space and byte-order marks must be erased before they run. The first failed check
 * ends the work with an empty result.
 */
#include "xml/XmlTextScreen.h"

#include "xml/TextConversion.h"

#include <array>

namespace XmlUtils {

namespace {

constexpr std::size_t kMaxDeclarationValue = 16;

bool IsXmlSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// XML 1.0 "Char", on UTF-16 code units: surrogates must come in pairs.
bool HasOnlyXmlCharacters(std::u16string_view sText)
{
    for (std::size_t i = 0; i < sText.size(); ++i) {
        const char16_t c = sText[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= sText.size() || sText[i + 1] < 0xDC00 || sText[i + 1] > 0xDFFF)
                return false;
            // Steps over the low half of a pair, which the branch below would otherwise refuse as
            // a lone surrogate: D83D DE00 passes, DE00 alone does not.
            ++i;
        } else if (c < 0x20 ? !(c == u'\t' || c == u'\n' || c == u'\r')
                            : (c >= 0xDC00 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) {
            return false;
        }
    }
    return true;
}

char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    }
    return true;
}

// A strict reader of the XML declaration's grammar; nPos walks through sText.
class DeclarationScanner {
public:
    // Keeps a view, so the text must outlive the scanner and stay unchanged during Scan.
    explicit DeclarationScanner(std::u16string_view sText) : m_sText(sText) {}

    bool Scan()
    {
        // Relies on StartsWithDeclaration having matched. Attributes are tried in one fixed order,
        // so an encoding placed after standalone is left unread and fails the final "?>" test.
        m_nPos = 5; // past "<?xml"
        std::u16string_view sValue;
        if (!Attribute(u"version", sValue) || !IsVersion(sValue))
            return false;
        if (NextAttributeIs(u"encoding")) {
            if (!Attribute(u"encoding", sValue) || !IsKnownEncoding(sValue))
                return false;
        }
        if (NextAttributeIs(u"standalone")) {
            if (!Attribute(u"standalone", sValue) || (sValue != u"yes" && sValue != u"no"))
                return false;
        }
        SkipSpace();
        return m_sText.substr(m_nPos, 2) == u"?>";
    }

private:
    std::size_t SkipSpace()
    {
        const std::size_t nStart = m_nPos;
        while (m_nPos < m_sText.size() && IsXmlSpace(m_sText[m_nPos]))
            ++m_nPos;
        return m_nPos - nStart;
    }

    // Looks ahead without moving m_nPos and matches a prefix only; Attribute then insists on the
    // leading space and the '='.
    bool NextAttributeIs(std::u16string_view sName) const
    {
        std::size_t nPos = m_nPos;
        while (nPos < m_sText.size() && IsXmlSpace(m_sText[nPos]))
            ++nPos;
        return m_sText.substr(nPos, sName.size()) == sName;
    }

    // S Name S? '=' S? quoted value
    bool Attribute(std::u16string_view sName, std::u16string_view& sValue)
    {
        // The count from SkipSpace makes the separator compulsory: version="1.0"encoding="UTF-8"
        // is refused here, as is "<?xml?>", where no space precedes the '?'.
        if (SkipSpace() == 0 || m_sText.substr(m_nPos, sName.size()) != sName)
            return false;
        m_nPos += sName.size();
        SkipSpace();
        if (m_nPos >= m_sText.size() || m_sText[m_nPos] != u'=')
            return false;
        ++m_nPos;
        SkipSpace();
        if (m_nPos >= m_sText.size() || (m_sText[m_nPos] != u'"' && m_sText[m_nPos] != u'\''))
            return false;
        const char16_t cQuote = m_sText[m_nPos++];
        const std::size_t nEnd = m_sText.find(cQuote, m_nPos);
        if (nEnd == std::u16string_view::npos || nEnd - m_nPos > kMaxDeclarationValue)
            return false;
        sValue = m_sText.substr(m_nPos, nEnd - m_nPos);
        // nEnd is a valid index, so m_nPos is at most the text's size and the later substr calls
        // cannot throw.
        m_nPos = nEnd + 1;
        return true;
    }

    static bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

    static bool IsVersion(std::u16string_view sValue)
    {
        // "1." alone is too short; "1.0" and "1.10" pass.
        if (sValue.size() < 3 || sValue.substr(0, 2) != u"1.")
            return false;
        for (char16_t c : sValue.substr(2)) {
            if (!IsDigit(c))
                return false;
        }
        return true;
    }

    static bool IsKnownEncoding(std::u16string_view sValue)
    {
        static constexpr std::array<std::u16string_view, 5> kLabels = {
            u"UTF-8", u"UTF-16", u"ISO-8859-1", u"US-ASCII", u"windows-1252"};
        for (std::u16string_view sLabel : kLabels) {
            if (EqualsIgnoringAsciiCase(sValue, sLabel))
                return true;
        }
        return false;
    }

    std::u16string_view m_sText;
    std::size_t m_nPos = 0;
};

bool StartsWithDeclaration(std::u16string_view sText)
{
    // The sixth character tells a declaration from a processing instruction such as
    // "<?xml-stylesheet", which is not held to the declaration's grammar.
    return sText.substr(0, 5) == u"<?xml" && sText.size() > 5 && (IsXmlSpace(sText[5]) || sText[5] == u'?');
}

// Position just past the first sEnd at or after nFrom, or npos.
std::size_t PastNext(std::u16string_view sText, std::u16string_view sEnd, std::size_t nFrom)
{
    const std::size_t nAt = sText.find(sEnd, nFrom);
    // npos is passed on unchanged, since adding 3 would wrap it to 2 and send the caller's walk
    // back to the start.
    return nAt == std::u16string_view::npos ? nAt : nAt + sEnd.size();
}

// Walks the prolog's comments, processing instructions and white space; true when a
// document type declaration follows them.
bool HasDocumentType(std::u16string_view sText)
{
    // An unclosed comment or instruction sets nPos to npos, which ends the loop with false, so
    // false does not mean the prolog is well formed. Searching from nPos + 4 keeps "<!-->" from
    // counting as a closed comment.
    std::size_t nPos = 0;
    while (nPos < sText.size()) {
        const std::u16string_view sRest = sText.substr(nPos);
        if (IsXmlSpace(sRest[0]))
            ++nPos;
        else if (sRest.substr(0, 4) == u"<!--")
            nPos = PastNext(sText, u"-->", nPos + 4);
        else if (sRest.substr(0, 2) == u"<?")
            nPos = PastNext(sText, u"?>", nPos + 2);
        else
            return sRest.substr(0, 9) == u"<!DOCTYPE";
    }
    return false;
}

} // namespace

std::optional<std::u16string> ScreenXmlText(std::string_view sText)
{
    // Comes before the conversion, so an oversized text is never widened.
    if (sText.size() > kMaxXmlTextBytes)
        return std::nullopt;
    std::u16string sWide = ToWide(sText);
    if (!HasOnlyXmlCharacters(sWide))
        return std::nullopt;
    // Empty or all-blank text gives npos and is refused.
    const std::size_t nStart = sWide.find_first_not_of(u" \t\r\n\uFEFF");
    if (nStart == std::u16string::npos || sWide[nStart] != u'<')
        return std::nullopt;
    sWide.erase(0, nStart);
    if (StartsWithDeclaration(sWide) && !DeclarationScanner(sWide).Scan())
        return std::nullopt;
    if (HasDocumentType(sWide))
        return std::nullopt;
    return sWide;
}

} // namespace XmlUtils
