// The DOM as the reader sees it: a document that parses text, and node handles with the
// few operations the reader relies on. The platform's backend implements these classes
// (MSXML through COM on Windows, pugixml elsewhere); both give the same answers.
//
// Handles are references: copying one shares the node, and a node keeps its document
// alive, so a node handle stays valid after every document handle has gone. Operations
// throw (ComError, std::bad_alloc) when the DOM itself fails; a lookup that finds
// nothing is not a failure. Text in and out is UTF-8.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace XmlUtils {

// Deepest element nesting a document may have on every platform (Wine's DOM refuses
// deeper documents; the others are made to).
inline constexpr std::size_t kMaxElementDepth = 257;

class XmlDomNode {
public:
    struct Impl;

    XmlDomNode() noexcept = default;
    explicit XmlDomNode(std::shared_ptr<const Impl> pImpl) noexcept : m_pImpl(std::move(pImpl)) {}

    explicit operator bool() const noexcept { return m_pImpl != nullptr; }
    void Reset() noexcept { m_pImpl.reset(); }

    // The node's name: the element's qualified name, "#comment", or the target of a
    // processing instruction ("xml" for the XML declaration).
    std::string Name() const;
    // The value of the attribute of exactly that name, as the Windows DOM's text of the
    // attribute gives it: normalised, references resolved, and "" when it holds nothing
    // but white space. Nothing when the node has no such attribute (or none at all).
    std::optional<std::string> Attribute(std::string_view sName) const;
    // The text content as the Windows DOM gives it (for an element: its descendants'
    // character data, with white space handled as that DOM handles it).
    std::string Text() const;
    // The first child element of exactly that name, in document order; direct children
    // only. A null handle when there is none.
    XmlDomNode FirstChildElement(std::string_view sName) const;

private:
    std::shared_ptr<const Impl> m_pImpl;
};

class XmlDomDocument {
public:
    struct Impl;

    XmlDomDocument() noexcept = default;

    // A new, empty document; throws when the DOM cannot be created.
    static XmlDomDocument Create();

    explicit operator bool() const noexcept { return m_pImpl != nullptr; }
    void Reset() noexcept { m_pImpl.reset(); }

    // Parses a text that passed ScreenXmlText, replacing the content. True when it is a
    // well-formed document (which includes: no document type, elements nested at most
    // kMaxElementDepth deep, namespace prefixes declared).
    bool Parse(std::u16string_view sText);
    // The document's first child node, whatever its kind; null before a successful parse.
    XmlDomNode FirstChild() const;

private:
    explicit XmlDomDocument(std::shared_ptr<Impl> pImpl) noexcept : m_pImpl(std::move(pImpl)) {}

    std::shared_ptr<Impl> m_pImpl;
};

} // namespace XmlUtils
