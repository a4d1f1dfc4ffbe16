/*
 * Gives the tests stable forms of text to compare: escaped for reading, encoded from a code point,
 * or folded into a checksum. The functions share no state, and the two that walk over bytes go
 * through unsigned char, since a byte above 0x7F would turn negative where char is signed.
 */
#include "XmlTestSupport.h"

#include <cstdio>

std::string Printable(std::string_view sText)
{
    std::string sOut = "\"";
    for (char c : sText) {
        const auto n = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            sOut += '\\';
            sOut += c;
        } else if (n >= 0x20 && n < 0x7F) {
            sOut += c;
        } else {
            char sHex[8];
            std::snprintf(sHex, sizeof sHex, "\\x%02X", n);
            sOut += sHex;
        }
    }
    return sOut + "\"";
}

std::string Utf8(char32_t c)
{
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+00E9 gives 0xC3 from its upper bits and 0xA9 from its lower six.
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

std::uint32_t Crc32(std::string_view sText, std::uint32_t nCrc)
{
    // Undoes the inversion at the end of an earlier call, so Crc32("b", Crc32("a")) equals
    // Crc32("ab").
    nCrc = ~nCrc;
    for (char c : sText) {
        nCrc ^= static_cast<unsigned char>(c);
        // Lowest bit first; the subtraction turns that bit into a mask of all ones or all zeros,
        // which replaces a branch.
        for (int i = 0; i < 8; ++i)
            nCrc = (nCrc >> 1) ^ (0xEDB88320u & (0u - (nCrc & 1u)));
    }
    return ~nCrc;
}
