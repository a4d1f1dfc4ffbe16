// Raw values of a pugixml tree parsed without its own escape, end-of-line and
// attribute processing, turned into what XML says they mean. The backend parses that
// way so that it sees references and line ends as written: they decide both
// well-formedness and how the Windows DOM splits character data.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace XmlUtils::Pugixml {

// Resolves the reference starting at sRaw[nPos] ('&'): a character reference to a
// character XML allows, or one of the five predefined entities. Appends its text to
// sOut and returns its length in sRaw, or 0 (appending nothing) when it is not one.
std::size_t ResolveReference(std::string_view sRaw, std::size_t nPos, std::string& sOut);

// Line ends normalised: CR LF and a lone CR become LF.
std::string NormaliseLineEnds(std::string_view sRaw);

// An attribute value after XML's normalisation for attributes of unknown type: line
// ends normalised, then literal tab, LF and CR become spaces; references resolved
// afterwards, so a reference to a tab stays a tab. Nothing when the raw value holds '<'
// or an '&' that starts no valid reference.
std::optional<std::string> DecodeAttributeValue(std::string_view sRaw);

// True when raw character data is well formed: every '&' starts a valid reference and
// "]]>" does not occur.
bool IsValidCharacterData(std::string_view sRaw);

// C isspace on a byte, as the Windows DOM tests white space: space, tab, LF, VT, FF, CR.
bool IsSpaceByte(char c);
bool IsAllSpace(std::string_view sText);

} // namespace XmlUtils::Pugixml
