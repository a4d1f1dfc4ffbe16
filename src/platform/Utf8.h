// UTF-16 text of the COM names and UTF-8 text of the system's file names.
#pragma once

#include <string>
#include <string_view>

namespace Utf8 {

// Exported from the layer for the few callers outside it that meet file names.
#define ORBEL_UTF8_API __attribute__((visibility("default")))

// An unpaired surrogate becomes U+FFFD.
ORBEL_UTF8_API std::string FromUtf16(std::u16string_view text);
// A malformed sequence becomes U+FFFD.
ORBEL_UTF8_API std::u16string ToUtf16(std::string_view text);

} // namespace Utf8
