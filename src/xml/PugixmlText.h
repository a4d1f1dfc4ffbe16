// The text of nodes as the Windows DOM (MSXML, as Wine implements it, loading with
// white space not preserved) reports it, computed from the raw pugixml tree.
//
// That DOM drops white-space-only runs of character data while it parses and keeps
// only a mark where one was; its text then joins the character data of all
// descendants, puts one space where a mark stands between two pieces of text, and
// trims white space from both ends except where CDATA content lies at an end. Which
// runs it drops depends on how its parser splits character data into pieces: at each
// reference, at a CR LF pair, where a non-ASCII character starts a slower path, and
// every 300 bytes on that path. A CDATA section directly after another (nothing kept
// between them) joins it. This file follows all of that, for elements in the scope of
// xml:space="preserve" as well (nothing dropped or trimmed there).
#pragma once

#include <string>
#include <string_view>

namespace pugi {
class xml_node;
}

namespace XmlUtils::Pugixml {

// The text of an element of a tree that passed IsWellFormedDocument. No recursion.
std::string ElementText(pugi::xml_node oElement);

// The text of an attribute whose value has been decoded: "" when the value holds only
// white space, else the value.
std::string AttributeText(std::string sValue);

// The text of the XML declaration: its pseudo-attributes in the canonical order and
// quoting, e.g. version="1.0" encoding="UTF-8".
std::string DeclarationText(pugi::xml_node oDeclaration);

} // namespace XmlUtils::Pugixml
