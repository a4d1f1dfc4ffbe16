/*
 * Escapes text for XML in one pass over its bytes. Markup characters become entities, well-formed
 * multi-byte sequences are copied whole, and what remains is copied or replaced byte by byte.
 */
#include "XmlText.h"

#include <cstdint>

namespace {

// The length of the well-formed UTF-8 sequence at the start of text, 0 for none (an
// overlong form, a surrogate, beyond U+10FFFF or cut short).
size_t Utf8Length(std::string_view text)
{
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    // Reads the first byte unchecked, so text must not be empty; XmlEscaped calls this only while
    // bytes remain.
    const uint8_t lead = byte(0);
    // Leads 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only begin overlong
    // forms.
    const size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    if (length == 0 || text.size() < length)
        return 0;
    for (size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    const uint8_t second = byte(1);
    // These leads narrow the second byte's range: E0 80 80 would be an overlong U+0000, and ED A0
    // 80 the surrogate U+D800.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second >= 0x90))
        return 0;
    // U+FFFE and U+FFFF are not XML characters either.
    if (lead == 0xEF && second == 0xBF && byte(2) >= 0xBE)
        return 0;
    return length;
}

std::string_view Entity(char c)
{
    switch (c) {
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '&': return "&amp;";
    case '"': return "&quot;";
    case '\'': return "&apos;";
    default: return {};
    }
}

} // namespace

std::string XmlEscaped(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto code = static_cast<uint8_t>(c);
        if (const std::string_view entity = Entity(c); !entity.empty()) {
            result += entity;
            ++i;
        } else if (code >= 0x80) {
            const size_t length = Utf8Length(text.substr(i));
            result += length ? text.substr(i, length) : std::string_view("?");
            // A bad sequence costs one byte only, so C3 followed by "A" gives "?A" and the "A"
            // survives.
            i += length ? length : 1;
        } else {
            result += code < 0x20 && c != '\t' && c != '\n' && c != '\r' ? '?' : c;
            ++i;
        }
    }
    return result;
}
