#include "xml/PugixmlText.h"

#include "xml/PugixmlValues.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace XmlUtils::Pugixml {

namespace {

// Where the parser's slower path hands on what it has collected.
constexpr std::size_t kSlowPathPiece = 300;
constexpr std::uint32_t kNoPosition = 0xFFFFFFFF;

// One piece of character data as the parser delivers it; bBeforeMarkup when the input
// right after it is '<'.
struct Piece {
    std::string sText;
    bool bBeforeMarkup;
};

// Bytes the parser's fast path takes in one sweep.
bool IsPlainCharacter(unsigned char c)
{
    return c == '\t' || (c >= 0x20 && c <= 0x7F && c != '<' && c != '&' && c != ']');
}

// Bytes that keep the fast path going.
bool StaysOnFastPath(unsigned char c) { return (c >= 0x20 && c <= 0x7F) || c == '\t' || c == '\n'; }

std::size_t Utf8Length(unsigned char c) { return c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4; }

void SlowPathPieces(std::string_view sText, char cNext, std::vector<Piece>& oPieces)
{
    std::string sCollected;
    for (std::size_t i = 0; i < sText.size();) {
        if (sText[i] == '\r') {
            sCollected.push_back('\n');
            i += (i + 1 < sText.size() && sText[i + 1] == '\n') ? 2 : 1;
        } else {
            const std::size_t nLength = std::min(Utf8Length(static_cast<unsigned char>(sText[i])), sText.size() - i);
            sCollected.append(sText.substr(i, nLength));
            i += nLength;
        }
        if (sCollected.size() >= kSlowPathPiece) {
            oPieces.push_back({std::move(sCollected), false});
            sCollected.clear();
        }
    }
    if (!sCollected.empty())
        oPieces.push_back({std::move(sCollected), cNext == '<'});
}

// Pieces of literal character data (no references) followed by cNext, '<' or '&'.
void LiteralPieces(std::string_view sText, char cNext, std::vector<Piece>& oPieces)
{
    const auto At = [&](std::size_t i) {
        return static_cast<unsigned char>(i < sText.size() ? sText[i] : cNext);
    };
    std::size_t nStart = 0;
    std::size_t i = 0;
    for (;;) {
        while (At(i) == ' ' || At(i) == '\n')
            ++i;
        if (At(i) == '<') {
            // Only spaces and line feeds since nStart, handed on as the input reaches '<'.
            if (i > nStart)
                oPieces.push_back({std::string(sText.substr(nStart, i - nStart)), true});
            return;
        }
        while (IsPlainCharacter(At(i)) || At(i) == '\n' || At(i) == ']')
            ++i;
        if (i > nStart)
            oPieces.push_back({std::string(sText.substr(nStart, i - nStart)), false});
        nStart = i;
        if (At(i) == '\r' && At(i + 1) == '\n') {
            // The CR is dropped; the next piece starts with the LF.
            nStart = i + 1;
            i += 2;
            if (StaysOnFastPath(At(i)))
                continue;
            break;
        }
        if (i >= sText.size())
            return;
        i = nStart;
        if (!StaysOnFastPath(At(i)))
            break;
    }
    SlowPathPieces(sText.substr(nStart), cNext, oPieces);
}

// Pieces of one raw run of character data (between two pieces of markup).
std::vector<Piece> RunPieces(std::string_view sRaw)
{
    std::vector<Piece> oPieces;
    std::size_t nPos = 0;
    while (nPos <= sRaw.size()) {
        const std::size_t nAmpersand = sRaw.find('&', nPos);
        const std::size_t nEnd = nAmpersand == std::string_view::npos ? sRaw.size() : nAmpersand;
        LiteralPieces(sRaw.substr(nPos, nEnd - nPos), nEnd == sRaw.size() ? '<' : '&', oPieces);
        if (nEnd == sRaw.size())
            break;
        std::string sReference;
        const std::size_t nLength = ResolveReference(sRaw, nEnd, sReference);
        if (nLength == 0)
            break; // cannot happen in a checked tree
        nPos = nEnd + nLength;
        oPieces.push_back({std::move(sReference), nPos == sRaw.size()});
    }
    return oPieces;
}

// A child of an element as the Windows DOM keeps it after parsing.
struct KeptChild {
    enum class Kind { Element, Text, CData, Other };
    Kind eKind;
    pugi::xml_node oElement;
    std::string sText;
    // A dropped white-space run followed this child.
    bool bSpaceAfter = false;
};

struct KeptChildren {
    std::vector<KeptChild> oChildren;
    // A dropped white-space run came before the first child.
    bool bSpaceFirst = false;
};

void KeepPiece(Piece&& oPiece, bool bPreserving, KeptChildren& oKept)
{
    std::vector<KeptChild>& oChildren = oKept.oChildren;
    const bool bAfterText = !oChildren.empty() && oChildren.back().eKind == KeptChild::Kind::Text;
    if (!bPreserving && IsAllSpace(oPiece.sText) && (!bAfterText || oPiece.bBeforeMarkup)) {
        if (oChildren.empty())
            oKept.bSpaceFirst = true;
        else
            oChildren.back().bSpaceAfter = true;
    } else if (bAfterText) {
        oChildren.back().sText += oPiece.sText;
    } else {
        oChildren.push_back({KeptChild::Kind::Text, {}, std::move(oPiece.sText)});
    }
}

// A CDATA section right after a kept CDATA node (nothing kept between them) joins it.
void KeepCData(std::string&& sText, KeptChildren& oKept)
{
    std::vector<KeptChild>& oChildren = oKept.oChildren;
    if (!oChildren.empty() && oChildren.back().eKind == KeptChild::Kind::CData)
        oChildren.back().sText += sText;
    else
        oChildren.push_back({KeptChild::Kind::CData, {}, std::move(sText)});
}

KeptChildren KeepChildren(pugi::xml_node oElement, bool bPreserving)
{
    KeptChildren oKept;
    for (pugi::xml_node oChild : oElement.children()) {
        switch (oChild.type()) {
        case pugi::node_element:
            oKept.oChildren.push_back({KeptChild::Kind::Element, oChild, {}});
            break;
        case pugi::node_pcdata:
            for (Piece& oPiece : RunPieces(oChild.value()))
                KeepPiece(std::move(oPiece), bPreserving, oKept);
            break;
        case pugi::node_cdata:
            KeepCData(NormaliseLineEnds(oChild.value()), oKept);
            break;
        default:
            oKept.oChildren.push_back({KeptChild::Kind::Other, {}, {}});
            break;
        }
    }
    return oKept;
}

// xml:space on the element itself: preserve, default, or neither (inherit).
std::optional<bool> OwnSpacePreserve(pugi::xml_node oElement)
{
    const pugi::xml_attribute oSpace = oElement.attribute("xml:space");
    if (!oSpace)
        return std::nullopt;
    const std::optional<std::string> oValue = DecodeAttributeValue(oSpace.value());
    if (oValue == "preserve")
        return true;
    if (oValue == "default")
        return false;
    return std::nullopt;
}

bool IsSpacePreserved(pugi::xml_node oElement)
{
    for (pugi::xml_node oNode = oElement; oNode.type() == pugi::node_element; oNode = oNode.parent()) {
        if (const std::optional<bool> oOwn = OwnSpacePreserve(oNode))
            return *oOwn;
    }
    return false;
}

// The untrimmed text of one element, built child by child, with the positions of the
// CDATA content it holds (trimming stops there) and whether a dropped white-space run
// ends it. The position arithmetic is 32-bit and unsigned, as in that DOM.
struct Partial {
    KeptChildren oKept;
    std::size_t nNext = 0;
    bool bPreserving = false;
    std::string sText;
    std::uint32_t nFirst = kNoPosition;
    std::uint32_t nLast = 0;
    bool bSpacePending = false;
};

Partial StartPartial(pugi::xml_node oElement, bool bPreserving)
{
    Partial oPartial;
    oPartial.bPreserving = bPreserving;
    oPartial.oKept = KeepChildren(oElement, bPreserving);
    oPartial.bSpacePending = oPartial.oKept.bSpaceFirst;
    return oPartial;
}

// Adds one child's text (pText null: the child gives none) to the partial text.
void AddChildText(Partial& oPartial, const KeptChild& oChild, const std::string* pText, bool bChildSpaceAfter)
{
    const bool bCData = oChild.eKind == KeptChild::Kind::CData;
    if ((pText && !pText->empty()) || bCData) {
        if (oPartial.bSpacePending && !oPartial.sText.empty())
            oPartial.sText.push_back(' ');
        const auto nStart = static_cast<std::uint32_t>(oPartial.sText.size());
        if (bCData && nStart < oPartial.nFirst)
            oPartial.nFirst = nStart;
        if (pText)
            oPartial.sText += *pText;
        const auto nEnd = static_cast<std::uint32_t>(oPartial.sText.size());
        if (bCData && nEnd > oPartial.nLast)
            oPartial.nLast = nEnd;
        oPartial.bSpacePending = false;
    }
    if (!oPartial.bSpacePending)
        oPartial.bSpacePending = oChild.bSpaceAfter;
    if (!oPartial.bSpacePending)
        oPartial.bSpacePending = bChildSpaceAfter;
}

void AddLeafChild(Partial& oPartial, const KeptChild& oChild)
{
    const std::string* pText = &oChild.sText;
    if (oChild.eKind == KeptChild::Kind::Other)
        pText = nullptr;
    if (oChild.eKind == KeptChild::Kind::Text && !oPartial.bPreserving && !oChild.sText.empty() &&
        IsAllSpace(oChild.sText)) {
        oPartial.bSpacePending = true;
        pText = nullptr;
    }
    AddChildText(oPartial, oChild, pText, false);
}

// Adds a finished child element. Its CDATA positions are taken relative to the text
// before the separating space is added, as that DOM does.
void AddElementChild(Partial& oPartial, const KeptChild& oChild, const Partial& oDone)
{
    const auto nPos = static_cast<std::uint32_t>(oPartial.sText.size());
    if (oDone.nFirst != kNoPosition && nPos + oDone.nFirst < oPartial.nFirst)
        oPartial.nFirst = nPos + oDone.nFirst;
    if (oDone.nLast != 0 && nPos + oDone.nLast > oPartial.nLast)
        oPartial.nLast = nPos + oDone.nLast;
    AddChildText(oPartial, oChild, &oDone.sText, oDone.bSpacePending);
}

// Trims white space from both ends, but not into CDATA content.
std::string Trim(const Partial& oPartial)
{
    const std::string& sText = oPartial.sText;
    std::uint32_t nFirst = oPartial.nFirst;
    std::uint32_t nLast = oPartial.nLast;
    std::size_t nBegin = 0;
    while (nBegin < sText.size() && IsSpaceByte(sText[nBegin]) && nFirst != 0) {
        --nFirst;
        if (nLast != 0)
            --nLast;
        ++nBegin;
    }
    std::int64_t nEnd = static_cast<std::int64_t>(sText.size() - nBegin) - 1;
    while (nEnd >= 0 && static_cast<std::uint64_t>(nEnd) >= nLast && IsSpaceByte(sText[nBegin + nEnd]))
        --nEnd;
    return sText.substr(nBegin, static_cast<std::size_t>(nEnd + 1));
}

} // namespace

std::string ElementText(pugi::xml_node oElement)
{
    const bool bPreserving = IsSpacePreserved(oElement);
    std::vector<Partial> oStack;
    oStack.push_back(StartPartial(oElement, bPreserving));
    for (;;) {
        Partial& oTop = oStack.back();
        if (oTop.nNext == oTop.oKept.oChildren.size()) {
            if (oStack.size() == 1)
                break;
            Partial oDone = std::move(oTop);
            oStack.pop_back();
            Partial& oParent = oStack.back();
            AddElementChild(oParent, oParent.oKept.oChildren[oParent.nNext++], oDone);
            continue;
        }
        const KeptChild& oChild = oTop.oKept.oChildren[oTop.nNext];
        if (oChild.eKind == KeptChild::Kind::Element) {
            const std::optional<bool> oOwn = OwnSpacePreserve(oChild.oElement);
            const pugi::xml_node oChildElement = oChild.oElement;
            const bool bChildPreserving = oOwn.value_or(oTop.bPreserving);
            oStack.push_back(StartPartial(oChildElement, bChildPreserving));
            continue;
        }
        AddLeafChild(oTop, oChild);
        ++oTop.nNext;
    }
    return bPreserving ? std::move(oStack.back().sText) : Trim(oStack.back());
}

std::string AttributeText(std::string sValue)
{
    if (IsAllSpace(sValue))
        sValue.clear();
    return sValue;
}

std::string DeclarationText(pugi::xml_node oDeclaration)
{
    std::string sText = "version=\"";
    sText += oDeclaration.attribute("version").value();
    sText += '"';
    for (const char* pName : {"encoding", "standalone"}) {
        if (const pugi::xml_attribute oAttribute = oDeclaration.attribute(pName)) {
            sText += ' ';
            sText += pName;
            sText += "=\"";
            sText += oAttribute.value();
            sText += '"';
        }
    }
    return sText;
}

} // namespace XmlUtils::Pugixml
