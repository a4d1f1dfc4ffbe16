// Helpers shared by the xml tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The text with control characters, quotes, backslashes and non-ASCII bytes escaped,
// so that a failure shows exactly which bytes differ.
std::string Printable(std::string_view sText);

// The UTF-8 encoding of one code point.
std::string Utf8(char32_t c);

// CRC-32 (IEEE 802.3) of sText, continuing from nCrc.
std::uint32_t Crc32(std::string_view sText, std::uint32_t nCrc = 0);
