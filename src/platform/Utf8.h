// UTF-16 text of the COM names and UTF-8 text of the system's file names.
#pragma once

#include <string>
#include <string_view>

namespace Utf8 {

// An unpaired surrogate becomes U+FFFD.
std::string FromUtf16(std::u16string_view text);
// A malformed sequence becomes U+FFFD.
std::u16string ToUtf16(std::string_view text);

} // namespace Utf8
