/*
 * Holds the registry as a map from folded path to key and converts it to and from text. Lookups
 * fold the path first, while each key keeps the spelling it was created with. Parse accepts text
 * only if every line is well formed and every key's parent is present; Serialize writes the map in
 * its sorted order. Tree operations rely on that order, since all keys below a path lie next to
 * each other in it.
 */
#include "RegistryStore.h"

#include <cstdio>

namespace {

constexpr std::string_view kHeader = "orbel-registry 1";

// Has to cover every character that ReadEscaped refuses in plain form, or Serialize could write a
// file that Parse rejects.
bool NeedsEscape(char16_t c)
{
    return c < 0x20 || c > 0x7E || c == u'%' || c == u'"' || c == u'[' || c == u']';
}

// Works on single UTF-16 units: U+00E9 becomes %00E9, a percent sign %0025, and a character
// outside the basic plane two escapes.
void AppendEscaped(std::string& out, std::u16string_view text)
{
    for (char16_t c : text) {
        if (NeedsEscape(c)) {
            char code[8];
            std::snprintf(code, sizeof code, "%%%04X", static_cast<unsigned>(c));
            out += code;
        } else {
            out += static_cast<char>(c);
        }
    }
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reads escaped text up to the terminator character (not included); false when it is
// malformed or the terminator is missing. pos is left after the terminator.
bool ReadEscaped(std::string_view line, std::size_t& pos, char terminator, std::u16string& text)
{
    text.clear();
    while (pos < line.size() && line[pos] != terminator) {
        const char c = line[pos];
        if (c == '%') {
            // An escape takes five characters, the percent sign and four digits: at pos 3 the line
            // must be at least 8 long.
            if (pos + 5 > line.size())
                return false;
            unsigned value = 0;
            for (int i = 1; i <= 4; ++i) {
                const int digit = HexDigit(line[pos + i]);
                if (digit < 0)
                    return false;
                // Each digit shifts the earlier ones up by four bits: 00E9 runs through 0, 0, 14
                // and 14 * 16 + 9 = 233.
                value = value << 4 | static_cast<unsigned>(digit);
            }
            text += static_cast<char16_t>(value);
            pos += 5;
        } else {
            // Bytes above 0x7E are refused whether char is signed or not: as negative numbers they
            // fall below 0x20, otherwise they exceed 0x7E.
            if (c < 0x20 || c > 0x7E || c == '"' || c == '[' || c == ']')
                return false;
            text += static_cast<char16_t>(c);
            ++pos;
        }
    }
    // The loop also ends when the line runs out, which means that the terminator was missing.
    if (pos == line.size())
        return false;
    ++pos;
    return true;
}

bool ParseValue(std::string_view line, CRegistryValue& value)
{
    std::size_t pos = 0;
    if (line.substr(0, 2) == "@=") {
        value.sName.clear();
        pos = 2;
    } else {
        if (line.empty() || line[0] != '"')
            return false;
        pos = 1;
        // An empty quoted name is refused because the default value has its own spelling, the @
        // sign.
        if (!ReadEscaped(line, pos, '"', value.sName) || value.sName.empty())
            return false;
        if (pos >= line.size() || line[pos] != '=')
            return false;
        ++pos;
    }
    const std::string_view data = line.substr(pos);
    if (data.substr(0, 6) == "dword:") {
        // Six characters of prefix and exactly eight digits make 14, so the number always fits 32
        // bits.
        if (data.size() != 14)
            return false;
        value.nType = REG_DWORD;
        value.nNumber = 0;
        for (char c : data.substr(6)) {
            const int digit = HexDigit(c);
            if (digit < 0)
                return false;
            value.nNumber = value.nNumber << 4 | static_cast<DWORD>(digit);
        }
        return true;
    }
    if (data.empty() || data[0] != '"')
        return false;
    value.nType = REG_SZ;
    std::size_t textPos = 1;
    // The closing quote must be the last character; anything after it makes the line malformed.
    return ReadEscaped(data, textPos, '"', value.sText) && textPos == data.size();
}

} // namespace

// The result points into oValues, so adding or erasing a value may invalidate it.
CRegistryValue* CRegistryKey::FindValue(std::u16string_view name)
{
    const std::u16string folded = CRegistryStore::Fold(name);
    for (CRegistryValue& value : oValues)
        if (CRegistryStore::Fold(value.sName) == folded)
            return &value;
    return nullptr;
}

// Only A to Z change, whatever the locale, and the length stays the same, which Subkeys depends
// on. Other letters compare exactly.
std::u16string CRegistryStore::Fold(std::u16string_view text)
{
    std::u16string folded(text);
    for (char16_t& c : folded)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return folded;
}

bool CRegistryStore::IsValidPath(std::u16string_view path)
{
    if (path.empty())
        return true;
    std::size_t length = 0;
    for (char16_t c : path) {
        if (c == u'\\') {
            if (length == 0)
                return false;
            length = 0;
        } else if (c == 0 || ++length > 255) {
            return false;
        }
    }
    return length > 0;
}

bool CRegistryStore::Parse(std::string_view text)
{
    m_oKeys.clear();
    if (!ParseLines(text) || !ParentsPresent()) {
        m_oKeys.clear();
        return false;
    }
    return true;
}

bool CRegistryStore::ParseLines(std::string_view text)
{
    // Stays valid while more keys are inserted, because std::map does not move its elements.
    CRegistryKey* current = nullptr;
    bool header = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Without a final newline end is npos, and the rest of the text is taken as the last line.
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!header) {
            if (line != kHeader)
                return false;
            header = true;
        } else if (line.empty()) {
            continue;
        } else if (line[0] == '[') {
            std::size_t pos = 1;
            std::u16string path;
            if (!ReadEscaped(line, pos, ']', path) || pos != line.size() || path.empty() || !IsValidPath(path))
                return false;
            // Two headers that differ only in ASCII case fold to the same entry, and the second
            // makes the text invalid.
            auto [it, inserted] = m_oKeys.try_emplace(Fold(path), CRegistryKey{path, {}});
            if (!inserted)
                return false;
            current = &it->second;
        } else {
            CRegistryValue value;
            // Refuses a value that comes before the first key and a name given twice in one key.
            if (!current || !ParseValue(line, value) || current->FindValue(value.sName))
                return false;
            current->oValues.push_back(std::move(value));
        }
    }
    return header;
}

bool CRegistryStore::ParentsPresent() const
{
    // Checking the direct parent is enough: the parent is an entry too, so its own parent is
    // checked in turn.
    for (const auto& entry : m_oKeys) {
        const std::size_t slash = entry.first.rfind(u'\\');
        if (slash != std::u16string::npos && !m_oKeys.count(entry.first.substr(0, slash)))
            return false;
    }
    return true;
}

std::string CRegistryStore::Serialize() const
{
    std::string out(kHeader);
    out += '\n';
    for (const auto& [folded, key] : m_oKeys) {
        out += '[';
        AppendEscaped(out, key.sPath);
        out += "]\n";
        for (const CRegistryValue& value : key.oValues) {
            if (value.sName.empty()) {
                out += '@';
            } else {
                out += '"';
                AppendEscaped(out, value.sName);
                out += '"';
            }
            out += '=';
            if (value.nType == REG_DWORD) {
                char number[16];
                std::snprintf(number, sizeof number, "dword:%08X", static_cast<unsigned>(value.nNumber));
                out += number;
            } else {
                out += '"';
                AppendEscaped(out, value.sText);
                out += '"';
            }
            out += '\n';
        }
    }
    return out;
}

bool CRegistryStore::HasKey(std::u16string_view path) const
{
    return path.empty() || m_oKeys.count(Fold(path)) != 0;
}

CRegistryKey* CRegistryStore::FindKey(std::u16string_view path)
{
    const auto it = m_oKeys.find(Fold(path));
    return it == m_oKeys.end() ? nullptr : &it->second;
}

// Expects a path that IsValidPath accepts. For A\B\C the prefixes are A, A\B and A\B\C; the last
// pass decides the result, so it tells whether the full path was new. Existing keys keep their
// values and spelling.
bool CRegistryStore::CreateKey(std::u16string_view path)
{
    bool created = false;
    for (std::size_t end = 0; end != std::u16string_view::npos;) {
        end = path.find(u'\\', end + 1);
        const std::u16string_view prefix = path.substr(0, end);
        created = m_oKeys.try_emplace(Fold(prefix), CRegistryKey{std::u16string(prefix), {}}).second;
    }
    return created;
}

void CRegistryStore::DeleteTree(std::u16string_view path, bool keepKey)
{
    const std::u16string folded = Fold(path);
    // The backslash keeps siblings out: deleting a removes a\x but not ab. For the root the prefix
    // is empty and matches every entry.
    const std::u16string below = folded.empty() ? folded : folded + u'\\';
    for (auto it = m_oKeys.lower_bound(below); it != m_oKeys.end() && it->first.compare(0, below.size(), below) == 0;)
        it = m_oKeys.erase(it);
    if (keepKey) {
        if (CRegistryKey* key = FindKey(path))
            key->oValues.clear();
    } else {
        // The key needs its own erase because it lacks the trailing backslash; a sibling such as
        // "a b" may even sort between a and a\.
        m_oKeys.erase(folded);
    }
}

bool CRegistryStore::HasSubkeys(std::u16string_view path) const
{
    return !Subkeys(path).empty();
}

std::vector<std::u16string> CRegistryStore::Subkeys(std::u16string_view path) const
{
    const std::u16string folded = Fold(path);
    const std::u16string below = folded.empty() ? folded : folded + u'\\';
    std::vector<std::u16string> names;
    // Deeper descendants are in this range too; one whose remainder holds another backslash is
    // passed over. The prefix length also fits the unfolded sPath, so the name comes out in its
    // original spelling.
    for (auto it = m_oKeys.lower_bound(below); it != m_oKeys.end() && it->first.compare(0, below.size(), below) == 0;
         ++it)
        if (it->first.find(u'\\', below.size()) == std::u16string::npos)
            names.push_back(it->second.sPath.substr(below.size()));
    return names;
}
