// Conversion between the UTF-16 text of the DOM and COM and the narrow text the reader
// hands out. Narrow text is UTF-8 on every platform, so names and numbers (plain ASCII)
// read the same everywhere and no character is lost on the way through the reader.
#pragma once

#include <string>
#include <string_view>

namespace XmlUtils {

// Appends one code point (at most U+10FFFF) as UTF-8.
void AppendUtf8(std::string& sOut, char32_t c);

// UTF-16 to UTF-8. A surrogate without its partner becomes U+FFFD.
std::string ToNarrow(std::u16string_view sText);

// UTF-8 to UTF-16. Each maximal ill-formed subsequence (a stray continuation byte, a
// truncated or overlong sequence, an encoded surrogate, a value above U+10FFFF) becomes
// one U+FFFD, as the Unicode standard recommends.
std::u16string ToWide(std::string_view sText);

} // namespace XmlUtils
