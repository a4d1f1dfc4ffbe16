/*
 * Turns raw character data and attribute values into the text XML gives them, in single
 * left-to-right passes over the input. DecodeAttributeValue and IsValidCharacterData both hand
 * each '&' to ResolveReference, where a length of 0 means malformed and makes them reject the
 * whole value. Text produced by a reference goes straight to the output and is not scanned again,
 * so "&amp;lt;" yields "&lt;".
 */
#include "xml/PugixmlValues.h"

#include "xml/TextConversion.h"

#include <array>
#include <cstdint>

namespace XmlUtils::Pugixml {

namespace {

bool IsXmlCharacter(std::uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

int DigitValue(char c, int nBase)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (nBase == 16 && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (nBase == 16 && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "&#" digits ";" or "&#x" hex digits ";" at sRaw[nPos].
std::size_t ResolveCharacterReference(std::string_view sRaw, std::size_t nPos, std::string& sOut)
{
    // Only a lower-case x selects hex; in "&#X41;" the X is read as a decimal digit, fails, and
    // the reference is refused.
    const bool bHex = sRaw.substr(nPos, 3) == "&#x";
    const int nBase = bHex ? 16 : 10;
    std::size_t nEnd = nPos + (bHex ? 3 : 2);
    const std::size_t nDigits = nEnd;
    std::uint32_t nValue = 0;
    for (; nEnd < sRaw.size(); ++nEnd) {
        const int nDigit = DigitValue(sRaw[nEnd], nBase);
        if (nDigit < 0)
            break;
        // Held just above the largest character, so that long references cannot wrap.
        nValue = nValue > 0x10FFFF ? 0x110000 : nValue * nBase + nDigit;
    }
    // Nothing has been appended before this test, so a refused reference leaves sOut as it was.
    if (nEnd == nDigits || nEnd >= sRaw.size() || sRaw[nEnd] != ';' || !IsXmlCharacter(nValue))
        return 0;
    AppendUtf8(sOut, nValue);
    return nEnd + 1 - nPos;
}

} // namespace

std::size_t ResolveReference(std::string_view sRaw, std::size_t nPos, std::string& sOut)
{
    if (sRaw.substr(nPos, 2) == "&#")
        return ResolveCharacterReference(sRaw, nPos, sOut);
    struct Entity {
        std::string_view sReference;
        char cText;
    };
    static constexpr std::array<Entity, 5> kEntities = {
        {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&apos;", '\''}, {"&quot;", '"'}}};
    for (const Entity& oEntity : kEntities) {
        if (sRaw.substr(nPos, oEntity.sReference.size()) == oEntity.sReference) {
            sOut.push_back(oEntity.cText);
            return oEntity.sReference.size();
        }
    }
    return 0;
}

std::string NormaliseLineEnds(std::string_view sRaw)
{
    std::string sOut;
    sOut.reserve(sRaw.size());
    for (std::size_t i = 0; i < sRaw.size(); ++i) {
        if (sRaw[i] != '\r') {
            sOut.push_back(sRaw[i]);
            continue;
        }
        sOut.push_back('\n');
        // The LF of a CR LF pair is skipped because the CR has already produced the line end:
        // "a\r\n\rb" becomes "a\n\nb".
        if (i + 1 < sRaw.size() && sRaw[i + 1] == '\n')
            ++i;
    }
    return sOut;
}

std::optional<std::string> DecodeAttributeValue(std::string_view sRaw)
{
    std::string sOut;
    sOut.reserve(sRaw.size());
    for (std::size_t i = 0; i < sRaw.size(); ++i) {
        const char c = sRaw[i];
        if (c == '<')
            return std::nullopt;
        if (c == '&') {
            const std::size_t nLength = ResolveReference(sRaw, i, sOut);
            if (nLength == 0)
                return std::nullopt;
            // The loop adds the last step itself: for "&lt;" at i = 0 the length is 4, i becomes
            // 3, and scanning resumes at 4.
            i += nLength - 1;
        } else if (c == '\r') {
            sOut.push_back(' ');
            if (i + 1 < sRaw.size() && sRaw[i + 1] == '\n')
                ++i;
        } else {
            // Only literal white space gets here; a tab written as "&#9;" was appended by
            // ResolveReference and stays a tab.
            sOut.push_back(c == '\t' || c == '\n' ? ' ' : c);
        }
    }
    return sOut;
}

bool IsValidCharacterData(std::string_view sRaw)
{
    if (sRaw.find("]]>") != std::string_view::npos)
        return false;
    std::string sIgnored;
    for (std::size_t i = sRaw.find('&'); i != std::string_view::npos; i = sRaw.find('&', i + 1)) {
        sIgnored.clear();
        if (ResolveReference(sRaw, i, sIgnored) == 0)
            return false;
    }
    return true;
}

bool IsSpaceByte(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// True for empty text as well.
bool IsAllSpace(std::string_view sText)
{
    for (char c : sText) {
        if (!IsSpaceByte(c))
            return false;
    }
    return true;
}

} // namespace XmlUtils::Pugixml
