// Reading a whole local file as text, bounded in size.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace XmlUtils {

// The bytes of the file at sPath (UTF-8, on every platform), or nothing when it cannot
// be opened or read, or holds more than nMaxBytes bytes.
std::optional<std::string> ReadTextFile(std::string_view sPath, std::size_t nMaxBytes);

} // namespace XmlUtils
