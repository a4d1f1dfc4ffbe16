/*
 * Decides whether a parsed pugixml tree is a well-formed, namespace-correct document. The
 * document's own children are checked first; then an iterative walk goes through the root
 * element's subtree in document order. Each element passes its name and attribute checks while its
 * prefix declarations enter a shared scope, and its prefixes are resolved against that scope
 * afterwards. The walk's depth ties the declarations to their element, so they must be dropped as
 * the walk leaves it. The first failure ends the check with false.
 */
#include "xml/PugixmlChecks.h"

#include "xml/PugixmlValues.h"
#include "xml/XmlDom.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace XmlUtils::Pugixml {

namespace {

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";

// Decodes the UTF-8 sequence at sText[nPos] (pugixml produced it from valid UTF-16);
// advances nPos. An unexpected byte gives U+FFFF, which is no name character.
std::uint32_t NextCodePoint(std::string_view sText, std::size_t& nPos)
{
    // The lead byte is read without a bounds check, so callers must pass a position inside the
    // text.
    const auto nLead = static_cast<std::uint8_t>(sText[nPos++]);
    const int nLength = nLead < 0x80 ? 1 : nLead < 0xE0 ? 2 : nLead < 0xF0 ? 3 : 4;
    if (nLength == 1)
        return nLead;
    // Keeps the lead byte's payload bits: for C3 A9 the length is 2 and the mask 0x1F, which
    // leaves 3; the loop then makes (3 << 6) | 0x29 = 0xE9.
    std::uint32_t c = nLead & (0xFF >> (nLength + 1));
    for (int i = 1; i < nLength; ++i) {
        if (nPos >= sText.size() || (static_cast<std::uint8_t>(sText[nPos]) & 0xC0) != 0x80)
            return 0xFFFF;
        c = (c << 6) | (static_cast<std::uint8_t>(sText[nPos++]) & 0x3F);
    }
    return c;
}

// XML 1.0 fifth edition, productions [4] and [4a].
bool IsNameStartChar(std::uint32_t c)
{
    return c == ':' || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(std::uint32_t c)
{
    return IsNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

bool IsName(std::string_view sName)
{
    std::size_t nPos = 0;
    // The test for an empty name must come first, because NextCodePoint reads a byte at once.
    if (sName.empty() || !IsNameStartChar(NextCodePoint(sName, nPos)))
        return false;
    while (nPos < sName.size()) {
        if (!IsNameChar(NextCodePoint(sName, nPos)))
            return false;
    }
    return true;
}

// A Name with at most one colon, and not at either end.
bool IsQualifiedName(std::string_view sName)
{
    const std::size_t nColon = sName.find(':');
    if (nColon == std::string_view::npos)
        return IsName(sName);
    // Both halves must be names by themselves: "a:1b" would pass IsName as a whole, as a digit may
    // follow a colon there, but fails here because "1b" cannot start a name.
    return nColon > 0 && nColon + 1 < sName.size() && sName.find(':', nColon + 1) == std::string_view::npos &&
           IsName(sName.substr(0, nColon)) && IsName(sName.substr(nColon + 1));
}

std::string_view PrefixOf(std::string_view sName)
{
    const std::size_t nColon = sName.find(':');
    return nColon == std::string_view::npos ? std::string_view() : sName.substr(0, nColon);
}

// Without a colon find returns npos, and npos + 1 wraps to 0, so the whole name is returned.
std::string_view LocalPartOf(std::string_view sName) { return sName.substr(sName.find(':') + 1); }

bool IsXmlTarget(std::string_view sName)
{
    // Setting bit 0x20 folds ASCII upper case to lower case, so "XML" and "xMl" match too.
    return sName.size() == 3 && (sName[0] | 0x20) == 'x' && (sName[1] | 0x20) == 'm' && (sName[2] | 0x20) == 'l';
}

bool IsValidComment(std::string_view sRaw)
{
    // A trailing hyphen is refused as well, since together with the closing mark it would read
    // "--->".
    return sRaw.find("--") == std::string_view::npos && (sRaw.empty() || sRaw.back() != '-');
}

bool IsXmlSpaceOnly(std::string_view sRaw)
{
    return sRaw.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Prefix bindings in scope during the walk; each element's own declarations are
// removed when the walk leaves it.
class NamespaceScope {
public:
    // Binds a prefix for the element at nDepth; an inner binding hides an outer one until Leave
    // removes it. False means that the declaration itself is not allowed.
    bool Declare(std::size_t nDepth, std::string_view sPrefix, std::string_view sUri)
    {
        if (sPrefix == "xmlns" || sUri.empty() || sUri == kXmlnsNamespace)
            return false;
        // The xml prefix and its namespace belong only to each other: binding xml to another URI
        // fails, and so does binding another prefix to the xml namespace.
        if ((sPrefix == "xml") != (sUri == kXmlNamespace))
            return false;
        m_oBindings[std::string(sPrefix)].emplace_back(sUri);
        m_oDeclared.emplace_back(nDepth, std::string(sPrefix));
        return true;
    }

    void Leave(std::size_t nDepth)
    {
        // Undoes declarations newest first, so each pop_back removes the binding that this
        // declaration added. With declarations at depths 1, 2 and 2, Leave(2) removes the last two
        // and keeps the first.
        while (!m_oDeclared.empty() && m_oDeclared.back().first >= nDepth) {
            auto it = m_oBindings.find(m_oDeclared.back().second);
            it->second.pop_back();
            // An emptied list must go, because Find takes the last entry of any list it finds.
            if (it->second.empty())
                m_oBindings.erase(it);
            m_oDeclared.pop_back();
        }
    }

    // The namespace bound to a prefix, or nothing when it is not declared.
    const std::string* Find(std::string_view sPrefix) const
    {
        static const std::string sXml(kXmlNamespace);
        if (sPrefix == "xml")
            return &sXml;
        const auto it = m_oBindings.find(std::string(sPrefix));
        return it == m_oBindings.end() ? nullptr : &it->second.back();
    }

private:
    // For each prefix, its URIs from the outermost to the innermost declaration; the last one is
    // in force.
    std::unordered_map<std::string, std::vector<std::string>> m_oBindings;
    // The declarations in the order they were made, each with its element's depth.
    std::vector<std::pair<std::size_t, std::string>> m_oDeclared;
};

bool IsNamespaceDeclaration(std::string_view sName) { return sName == "xmlns" || PrefixOf(sName) == "xmlns"; }

// Sorts the caller's vector so that equal keys become neighbours; their original order is lost.
bool HasDuplicate(std::vector<std::string>& oKeys)
{
    std::sort(oKeys.begin(), oKeys.end());
    return std::adjacent_find(oKeys.begin(), oKeys.end()) != oKeys.end();
}

// Attribute names and values, and the element's own namespace declarations.
bool CheckAttributes(pugi::xml_node oElement, std::size_t nDepth, NamespaceScope& oScope)
{
    std::vector<std::string> oNames;
    for (pugi::xml_attribute oAttribute : oElement.attributes()) {
        const std::string_view sName = oAttribute.name();
        const std::optional<std::string> oValue = DecodeAttributeValue(oAttribute.value());
        if (!IsQualifiedName(sName) || !oValue)
            return false;
        if (PrefixOf(sName) == "xmlns" && !oScope.Declare(nDepth, LocalPartOf(sName), *oValue))
            return false;
        // Declarations are collected too, so the same prefix declared twice on one element is
        // refused as a repeated name.
        oNames.emplace_back(sName);
    }
    return !HasDuplicate(oNames);
}

// Declared prefixes for the element and its attributes, and no two attributes with
// the same namespace and local name.
bool CheckNamespaces(pugi::xml_node oElement, const NamespaceScope& oScope)
{
    const std::string_view sPrefix = PrefixOf(oElement.name());
    if (sPrefix == "xmlns" || (!sPrefix.empty() && !oScope.Find(sPrefix)))
        return false;
    std::vector<std::string> oExpanded;
    for (pugi::xml_attribute oAttribute : oElement.attributes()) {
        const std::string_view sName = oAttribute.name();
        const std::string_view sAttributePrefix = PrefixOf(sName);
        // An attribute without a prefix is in no namespace, so its full name, already compared in
        // CheckAttributes, is enough.
        if (sAttributePrefix.empty() || IsNamespaceDeclaration(sName))
            continue;
        const std::string* pUri = oScope.Find(sAttributePrefix);
        if (!pUri)
            return false;
        // A checked local name cannot contain a line feed, so the key is unambiguous. With a and b
        // both bound to "u", a:x and b:x both give "u\nx" and count as duplicates.
        oExpanded.push_back(*pUri + '\n' + std::string(LocalPartOf(sName)));
    }
    return !HasDuplicate(oExpanded);
}

bool CheckElement(pugi::xml_node oElement, std::size_t nDepth, NamespaceScope& oScope)
{
    // CheckAttributes must run before CheckNamespaces: an element may use a prefix that one of its
    // own later attributes declares, as in <p:a p:x="1" xmlns:p="u"/>.
    return nDepth <= kMaxElementDepth && IsQualifiedName(oElement.name()) &&
           CheckAttributes(oElement, nDepth, oScope) && CheckNamespaces(oElement, oScope);
}

bool CheckContent(pugi::xml_node oNode)
{
    switch (oNode.type()) {
    case pugi::node_pcdata:
        return IsValidCharacterData(oNode.value());
    case pugi::node_cdata:
        return true;
    case pugi::node_comment:
        return IsValidComment(oNode.value());
    case pugi::node_pi:
        return IsName(oNode.name()) && !IsXmlTarget(oNode.name());
    // Document types end here, as do declarations inside the root element. Elements do not reach
    // this switch from the walk, which sends them to CheckElement.
    default:
        return false;
    }
}

// The document's own children: one element, and around it only comments, processing
// instructions, white space and, first, the XML declaration.
bool CheckTopLevel(const pugi::xml_document& oDocument)
{
    int nElements = 0;
    for (pugi::xml_node oNode : oDocument.children()) {
        switch (oNode.type()) {
        case pugi::node_element:
            ++nElements;
            break;
        case pugi::node_declaration:
            // The declaration must be the very first child, so one that follows a comment is
            // refused.
            if (oNode != oDocument.first_child() || std::string_view(oNode.name()) != "xml")
                return false;
            break;
        case pugi::node_pcdata:
            if (!IsXmlSpaceOnly(oNode.value()))
                return false;
            break;
        case pugi::node_comment:
        case pugi::node_pi:
            // Checked here because the later walk covers only the root element's subtree.
            if (!CheckContent(oNode))
                return false;
            break;
        default:
            return false;
        }
    }
    return nElements == 1;
}

} // namespace

bool IsWellFormedDocument(const pugi::xml_document& oDocument)
{
    if (!CheckTopLevel(oDocument))
        return false;
    NamespaceScope oScope;
    pugi::xml_node oNode = oDocument.document_element();
    const pugi::xml_node oRoot = oNode;
    std::size_t nDepth = 1;
    // nDepth is the depth of oNode, with the root at 1. For <a><b/>t</a> the walk visits a at 1, b
    // at 2 and t at 2, then climbs back to a and stops.
    while (oNode) {
        if (oNode.type() == pugi::node_element ? !CheckElement(oNode, nDepth, oScope) : !CheckContent(oNode))
            return false;
        if (oNode.type() == pugi::node_element && oNode.first_child()) {
            oNode = oNode.first_child();
            ++nDepth;
            continue;
        }
        // Only an element without children is left here; one with children keeps its declarations
        // until the climb below comes back to it.
        if (oNode.type() == pugi::node_element)
            oScope.Leave(nDepth);
        // Climb to the next node in document order, leaving each finished element.
        while (oNode != oRoot && !oNode.next_sibling()) {
            oNode = oNode.parent();
            --nDepth;
            oScope.Leave(nDepth);
        }
        // The walk ends at the root even if comments follow it, since CheckTopLevel has dealt with
        // those.
        oNode = oNode == oRoot ? pugi::xml_node() : oNode.next_sibling();
    }
    return true;
}

} // namespace XmlUtils::Pugixml
