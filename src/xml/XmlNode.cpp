/*
 * Wraps a DOM document and one current node in a reader that reports failure through return
 * values. The load methods and AttachNode set the current node, and the read methods answer from
 * it. DOM exceptions are caught here and end as false, an empty string or the caller's default.
 */
#include "xml/XmlNode.h"

#include "xml/TextFile.h"
#include "xml/XmlTextScreen.h"

#include <optional>
#include <utility>

namespace XmlUtils {

namespace {

// Stands in for "no such attribute" in ReadValue, so that an absent attribute can be
// told from every real value, "" included. No configuration value looks like it.
constexpr std::string_view kAbsentMarker = "#XmlUtils:CXmlNode:ReadValue:no-attribute:7Qz9K2!#";
static_assert(kAbsentMarker.size() == 50);

} // namespace

CXmlNode::~CXmlNode()
{
    m_pNode.Reset();
    m_pDocument.Reset();
}

void CXmlNode::Reset() noexcept
{
    m_pDocument.Reset();
    m_pNode.Reset();
}

// Afterwards the reader holds no document handle of its own; the node keeps its tree alive. A null
// pNode leaves the reader empty and returns false.
bool CXmlNode::AttachNode(const XmlDomNode& pNode)
{
    // pNode may be this reader's own node: hold it before releasing.
    XmlDomNode pKept = pNode;
    Reset();
    m_pNode = std::move(pKept);
    return static_cast<bool>(m_pNode);
}

bool CXmlNode::LoadXmlText(std::string_view sText)
{
    try {
        Reset();
        m_pDocument = XmlDomDocument::Create();
        if (sText.empty())
            return false;
        const std::optional<std::u16string> oScreened = ScreenXmlText(sText);
        // The current node is the document's first child of whatever kind, so it need not be the
        // root element.
        if (oScreened && m_pDocument.Parse(*oScreened))
            m_pNode = m_pDocument.FirstChild();
        return static_cast<bool>(m_pNode);
    } catch (...) {
        Reset();
        return false;
    }
}

bool CXmlNode::LoadXmlFile(std::string_view sPath)
{
    try {
        Reset();
        const std::optional<std::string> oText = ReadTextFile(sPath, kMaxXmlTextBytes);
        if (oText && LoadXmlText(*oText))
            return true;
    } catch (...) {
    }
    // LoadXmlText can return false with a document still held, so the reader is emptied here.
    Reset();
    return false;
}

std::string CXmlNode::ReadName() const
{
    try {
        if (m_pNode)
            return m_pNode.Name();
    } catch (...) {
    }
    return {};
}

std::string CXmlNode::ReadAttribute(std::string_view sName, std::string_view sDefault) const
{
    try {
        if (m_pNode && !sName.empty()) {
            if (std::optional<std::string> oValue = m_pNode.Attribute(sName))
                return std::move(*oValue);
        }
    } catch (...) {
    }
    return std::string(sDefault);
}

std::string CXmlNode::ReadText(std::string_view sDefault) const
{
    try {
        if (m_pNode)
            return m_pNode.Text();
    } catch (...) {
    }
    return std::string(sDefault);
}

// oSecond changes only when a child is found, and may be this reader itself, since pFound holds
// the node.
bool CXmlNode::FindChild(std::string_view sName, CXmlNode& oSecond) const
{
    try {
        if (!m_pNode)
            return false;
        const XmlDomNode pFound = m_pNode.FirstChildElement(sName);
        return pFound && oSecond.AttachNode(pFound);
    } catch (...) {
        return false;
    }
}

// An attribute wins over a child element of the same name, even when its value is "". A child that
// is present but empty likewise yields "" rather than sDefault.
std::string CXmlNode::ReadValue(std::string_view sName, std::string_view sDefault) const
{
    try {
        // ReadAttribute also returns the marker for an empty name or a failed lookup, and the
        // search then moves on to the children.
        std::string sAttribute = ReadAttribute(sName, kAbsentMarker);
        if (sAttribute != kAbsentMarker)
            return sAttribute;
        CXmlNode oChild;
        if (FindChild(sName, oChild))
            return oChild.ReadText(sDefault);
    } catch (...) {
    }
    return std::string(sDefault);
}

} // namespace XmlUtils
