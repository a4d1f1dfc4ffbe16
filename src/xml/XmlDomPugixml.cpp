// The DOM backend on Linux: pugixml, made to answer as the Windows DOM answers.
#include "xml/XmlDom.h"

#include "xml/PugixmlChecks.h"
#include "xml/PugixmlText.h"
#include "xml/PugixmlValues.h"

#include <pugixml.hpp>

#include <new>

namespace XmlUtils {

// Every node handle holds the tree it points into.
struct XmlDomNode::Impl {
    std::shared_ptr<const pugi::xml_document> pTree;
    pugi::xml_node oNode;
};

struct XmlDomDocument::Impl {
    std::shared_ptr<pugi::xml_document> pTree;
};

namespace {

// Raw values (no escape, end-of-line or attribute processing by pugixml), every kind of
// node kept, and text outside the root element kept too, so that the checks and the
// text model see the document as written.
constexpr unsigned kParseOptions = pugi::parse_pi | pugi::parse_comments | pugi::parse_declaration |
                                   pugi::parse_doctype | pugi::parse_cdata | pugi::parse_ws_pcdata |
                                   pugi::parse_fragment;

XmlDomNode MakeNode(std::shared_ptr<const pugi::xml_document> pTree, pugi::xml_node oNode)
{
    if (!oNode)
        return {};
    return XmlDomNode(std::make_shared<const XmlDomNode::Impl>(XmlDomNode::Impl{std::move(pTree), oNode}));
}

bool IsNamespaceDeclaration(std::string_view sName)
{
    return sName == "xmlns" || sName.substr(0, 6) == "xmlns:";
}

} // namespace

XmlDomDocument XmlDomDocument::Create()
{
    return XmlDomDocument(std::make_shared<Impl>(Impl{std::make_shared<pugi::xml_document>()}));
}

bool XmlDomDocument::Parse(std::u16string_view sText)
{
    // A fresh tree, so that nodes handed out from an earlier parse keep theirs.
    auto pTree = std::make_shared<pugi::xml_document>();
    m_pImpl->pTree = pTree;
    const pugi::xml_parse_result oResult =
        pTree->load_buffer(sText.data(), sText.size() * sizeof(char16_t), kParseOptions, pugi::encoding_utf16);
    if (oResult.status == pugi::status_out_of_memory)
        throw std::bad_alloc();
    if (!oResult || !Pugixml::IsWellFormedDocument(*pTree)) {
        pTree->reset();
        return false;
    }
    return true;
}

XmlDomNode XmlDomDocument::FirstChild() const
{
    return MakeNode(m_pImpl->pTree, m_pImpl->pTree->first_child());
}

std::string XmlDomNode::Name() const
{
    switch (m_pImpl->oNode.type()) {
    case pugi::node_comment:
        return "#comment";
    case pugi::node_pcdata:
        return "#text";
    case pugi::node_cdata:
        return "#cdata-section";
    default:
        return m_pImpl->oNode.name();
    }
}

// The Windows DOM does not find namespace declarations by name.
std::optional<std::string> XmlDomNode::Attribute(std::string_view sName) const
{
    if (m_pImpl->oNode.type() != pugi::node_element || IsNamespaceDeclaration(sName))
        return std::nullopt;
    for (pugi::xml_attribute oAttribute : m_pImpl->oNode.attributes()) {
        if (sName == oAttribute.name()) {
            std::optional<std::string> oValue = Pugixml::DecodeAttributeValue(oAttribute.value());
            if (!oValue)
                return std::nullopt;
            return Pugixml::AttributeText(std::move(*oValue));
        }
    }
    return std::nullopt;
}

std::string XmlDomNode::Text() const
{
    const pugi::xml_node oNode = m_pImpl->oNode;
    switch (oNode.type()) {
    case pugi::node_element:
        return Pugixml::ElementText(oNode);
    case pugi::node_declaration:
        return Pugixml::DeclarationText(oNode);
    default:
        return Pugixml::NormaliseLineEnds(oNode.value());
    }
}

XmlDomNode XmlDomNode::FirstChildElement(std::string_view sName) const
{
    for (pugi::xml_node oChild : m_pImpl->oNode.children()) {
        if (oChild.type() == pugi::node_element && sName == oChild.name())
            return MakeNode(m_pImpl->pTree, oChild);
    }
    return {};
}

} // namespace XmlUtils
