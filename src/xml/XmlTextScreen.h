// The checks a document's text passes before any DOM parses it. They are the same on
// every platform, so a text that one DOM would accept and another refuse, or that would
// make a DOM fetch, expand or overrun something, never reaches either.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace XmlUtils {

// Largest document text accepted, in bytes of narrow text. Configuration documents are
// far smaller; the bound keeps every DOM below its own size limits and memory bounded.
inline constexpr std::size_t kMaxXmlTextBytes = std::size_t(4) << 20;

// Returns the text to parse, or nothing when the text is refused:
// - longer than kMaxXmlTextBytes, or holding a character that XML does not allow
//   (controls, U+FFFE, U+FFFF; invalid UTF-8 has become U+FFFD, which is allowed);
// - not starting with markup once leading white space and byte-order marks are skipped
//   (those are dropped from the result, as the Windows DOM drops them);
// - an XML declaration that is not well formed, has a version other than 1.x, a value
//   longer than 16 characters or an encoding label other than UTF-8, UTF-16,
//   ISO-8859-1, US-ASCII or windows-1252 (the labels every DOM we use accepts; the
//   text is already decoded, so the label changes nothing else);
// - a document type declaration in the prolog: no DTD is ever processed, so no entity
//   is expanded and no external file or URL is read.
std::optional<std::u16string> ScreenXmlText(std::string_view sText);

} // namespace XmlUtils
