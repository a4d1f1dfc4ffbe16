// Text as it may stand in XML character data or in a quoted attribute value.
#pragma once

#include <string>
#include <string_view>

// The text with <, >, &, " and ' written as entity references. Bytes XML does not allow
// (control characters other than tab, line feed and carriage return, and bytes that do
// not form UTF-8) become "?", so that the result is well-formed whatever the input.
std::string XmlEscaped(std::string_view text);
