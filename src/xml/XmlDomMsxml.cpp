// The DOM backend on Windows: MSXML's DOMDocument, reached through COM.
#include "xml/XmlDom.h"

#include "media/Bstr.h"
#include "media/ComPtr.h"
#include "media/Strict.h"
#include "media/Variant.h"
#include "xml/TextConversion.h"

#include <msxml2.h>

// msxml2.h renames CLSID_DOMDocument to an identifier no import library defines; the
// class meant here (the version-independent DOMDocument) is the one uuid provides.
#undef CLSID_DOMDocument
extern "C" const CLSID CLSID_DOMDocument;

namespace {

// uuid provides no IID_IXMLDOMDocument2, so its value is stated here.
const IID kIidXmlDomDocument2 = {0x2933bf95, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};

} // namespace

ORBEL_INTERFACE_ID(IXMLDOMDocument2, kIidXmlDomDocument2);

namespace XmlUtils {

struct XmlDomNode::Impl {
    ComPtr<IXMLDOMNode> pNode;
};

struct XmlDomDocument::Impl {
    ComPtr<IXMLDOMDocument> pDocument;
};

namespace {

std::string Narrow(const Bstr& sText) { return ToNarrow(sText.View()); }

XmlDomNode MakeNode(ComPtr<IXMLDOMNode> pNode)
{
    if (!pNode)
        return {};
    return XmlDomNode(std::make_shared<const XmlDomNode::Impl>(XmlDomNode::Impl{std::move(pNode)}));
}

void SetProperty(const ComPtr<IXMLDOMDocument2>& pDocument, std::u16string_view sName, const Variant& oValue)
{
    const Bstr sPropertyName(sName);
    pDocument->setProperty(sPropertyName.Get(), *oValue.Get());
}

// Best effort, results ignored: DOM versions that do not know a property still never
// see a document type (ScreenXmlText refuses it), and Wine's parser stops at
// kMaxElementDepth by itself.
void SetSafetyProperties(const ComPtr<IXMLDOMDocument>& pDocument)
{
    const ComPtr<IXMLDOMDocument2> pDocument2 = pDocument.Query<IXMLDOMDocument2>();
    if (!pDocument2)
        return;
    Variant oTrue;
    V_VT(oTrue.Get()) = VT_BOOL;
    V_BOOL(oTrue.Get()) = VARIANT_TRUE;
    SetProperty(pDocument2, u"ProhibitDTD", oTrue);
    Variant oDepth;
    V_VT(oDepth.Get()) = VT_I4;
    V_I4(oDepth.Get()) = static_cast<LONG>(kMaxElementDepth);
    SetProperty(pDocument2, u"MaxElementDepth", oDepth);
}

} // namespace

XmlDomDocument XmlDomDocument::Create()
{
    auto pImpl = std::make_shared<Impl>();
    ThrowIfFailed(CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_ALL, IID_IXMLDOMDocument,
                                   pImpl->pDocument.PutVoid()));
    Strict(pImpl->pDocument->put_async(VARIANT_FALSE), IID_IXMLDOMDocument);
    Strict(pImpl->pDocument->put_validateOnParse(VARIANT_FALSE), IID_IXMLDOMDocument);
    Strict(pImpl->pDocument->put_resolveExternals(VARIANT_FALSE), IID_IXMLDOMDocument);
    SetSafetyProperties(pImpl->pDocument);
    return XmlDomDocument(std::move(pImpl));
}

bool XmlDomDocument::Parse(std::u16string_view sText)
{
    const Bstr sXml(sText);
    VARIANT_BOOL bParsed = VARIANT_FALSE;
    Strict(m_pImpl->pDocument->loadXML(sXml.Get(), &bParsed), IID_IXMLDOMDocument);
    if (bParsed != VARIANT_TRUE)
        return false;
    ComPtr<IXMLDOMDocumentType> pType;
    Strict(m_pImpl->pDocument->get_doctype(pType.Put()), IID_IXMLDOMDocument);
    return !pType;
}

XmlDomNode XmlDomDocument::FirstChild() const
{
    ComPtr<IXMLDOMNode> pChild;
    Strict(m_pImpl->pDocument->get_firstChild(pChild.Put()), IID_IXMLDOMNode);
    return MakeNode(std::move(pChild));
}

std::string XmlDomNode::Name() const
{
    Bstr sName;
    Strict(m_pImpl->pNode->get_nodeName(sName.Put()), IID_IXMLDOMNode);
    return Narrow(sName);
}

std::optional<std::string> XmlDomNode::Attribute(std::string_view sName) const
{
    ComPtr<IXMLDOMNamedNodeMap> pAttributes;
    Strict(m_pImpl->pNode->get_attributes(pAttributes.Put()), IID_IXMLDOMNode);
    if (!pAttributes)
        return std::nullopt;
    const Bstr sWideName(ToWide(sName));
    ComPtr<IXMLDOMNode> pAttribute;
    Strict(pAttributes->getNamedItem(sWideName.Get(), pAttribute.Put()), IID_IXMLDOMNamedNodeMap);
    if (!pAttribute)
        return std::nullopt;
    Bstr sValue;
    Strict(pAttribute->get_text(sValue.Put()), IID_IXMLDOMNode);
    return Narrow(sValue);
}

std::string XmlDomNode::Text() const
{
    Bstr sText;
    Strict(m_pImpl->pNode->get_text(sText.Put()), IID_IXMLDOMNode);
    return Narrow(sText);
}

// Walks the children rather than asking selectSingleNode: the name is then never read
// as a query, so no name selects anything but an element of exactly that name.
XmlDomNode XmlDomNode::FirstChildElement(std::string_view sName) const
{
    const std::u16string sWideName = ToWide(sName);
    ComPtr<IXMLDOMNode> pChild;
    Strict(m_pImpl->pNode->get_firstChild(pChild.Put()), IID_IXMLDOMNode);
    while (pChild) {
        DOMNodeType eType = NODE_INVALID;
        Strict(pChild->get_nodeType(&eType), IID_IXMLDOMNode);
        if (eType == NODE_ELEMENT) {
            Bstr sChildName;
            Strict(pChild->get_nodeName(sChildName.Put()), IID_IXMLDOMNode);
            if (sChildName.View() == sWideName)
                return MakeNode(std::move(pChild));
        }
        ComPtr<IXMLDOMNode> pNext;
        Strict(pChild->get_nextSibling(pNext.Put()), IID_IXMLDOMNode);
        pChild = std::move(pNext);
    }
    return {};
}

} // namespace XmlUtils
