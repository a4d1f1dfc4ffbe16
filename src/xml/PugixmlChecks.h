// What well-formedness demands beyond what pugixml checks while parsing. The backend
// parses leniently (raw values, fragments, document types kept) and this check then
// refuses what the Windows DOM refuses, so a text loads on both platforms or on neither.
#pragma once

namespace pugi {
class xml_document;
}

namespace XmlUtils::Pugixml {

// True when the parsed tree is a well-formed document: one root element with only
// comments, processing instructions, white space and a leading XML declaration around
// it; no document type; XML names; declared namespace prefixes, at most one colon per
// name; no attribute twice (by name or by namespace and local name); valid references;
// comments without "--"; no processing instruction named xml other than the leading
// declaration; elements nested at most kMaxElementDepth deep. Walks the tree without
// recursion.
bool IsWellFormedDocument(const pugi::xml_document& oDocument);

} // namespace XmlUtils::Pugixml
