// XmlUtils::CXmlNode: a reader standing on one node of a parsed document, through which
// every section reader sees the configuration. The reader is forgiving: no operation
// lets a DOM failure escape; a loader that fails leaves the reader empty and returns
// false, and a value reader that cannot find what it is asked for returns the caller's
// default. Strings in and out are UTF-8.
#pragma once

#include "xml/XmlDom.h"

#include <string>
#include <string_view>

namespace XmlUtils {

// The reader's three replaceable operations, in this slot order. Readers are never
// destroyed through this interface, so it has no virtual destructor.
class IXmlNode {
public:
    virtual bool AttachNode(const XmlDomNode& pNode) = 0;
    virtual bool LoadXmlText(std::string_view sText) = 0;
    virtual bool LoadXmlFile(std::string_view sPath) = 0;

protected:
    IXmlNode() = default;
    IXmlNode(const IXmlNode&) = delete;
    IXmlNode& operator=(const IXmlNode&) = delete;
    ~IXmlNode() = default;
};

// Empty (no node), loaded (document and node, after a successful load) or attached
// (node only). Loading or attaching first releases whatever the reader held. Every read
// on an empty reader gives the caller's default ("" for the name).
//
// The only exception any operation can let out is std::bad_alloc from copying a
// caller's default into the result; the defaults the system passes are "".
class CXmlNode : public IXmlNode {
public:
    CXmlNode() noexcept = default;
    // Releases the node reference, then the document reference.
    ~CXmlNode();

    // Stands on the given node (which keeps its own document alive); true unless the
    // node is null.
    bool AttachNode(const XmlDomNode& pNode) override;
    // Parses the text and stands on the document's first child node, whatever it is
    // (a comment, a processing instruction or the XML declaration, if the text starts
    // with one). False, without parsing, for empty text, and for a text that is not a
    // well-formed document or is refused by ScreenXmlText.
    bool LoadXmlText(std::string_view sText) override;
    // LoadXmlText on the content of a local file (UTF-8 path, UTF-8 content); false when
    // the file cannot be read or is larger than kMaxXmlTextBytes. URLs are not fetched.
    // A failure leaves the reader empty with no document held.
    bool LoadXmlFile(std::string_view sPath) override;

    // Releases the document reference, then the node reference.
    void Reset() noexcept;

    std::string ReadName() const;
    // The attribute of exactly that name (case-sensitive); an attribute that is present
    // but empty gives "", not the default.
    std::string ReadAttribute(std::string_view sName, std::string_view sDefault) const;
    std::string ReadText(std::string_view sDefault) const;
    // Attaches oSecond (through its AttachNode) to the first direct child element of
    // exactly that name and returns its result; false, leaving oSecond untouched, when
    // this reader is empty or has no such child.
    bool FindChild(std::string_view sName, CXmlNode& oSecond) const;
    // The attribute sName, even when empty; else the text of the first child element
    // sName; else the default.
    std::string ReadValue(std::string_view sName, std::string_view sDefault) const;

private:
    XmlDomDocument m_pDocument;
    XmlDomNode m_pNode;
};

} // namespace XmlUtils
