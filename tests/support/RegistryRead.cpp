/*
 * Reads keys and values back for the tests. Each reader opens its key by path for reading only and
 * closes it before returning. A key that cannot be opened gives false, "<absent>" or an empty list
 * and raises no test failure, so a test can check for absence as well.
 */
#include "support/RegistryRead.h"

#include <algorithm>

namespace {

// The text must not be null.
std::string Ascii(const OLECHAR* text)
{
    std::string out;
    for (; *text; ++text)
        out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

} // namespace

OleText GuidText(REFGUID guid)
{
    // Two braces, 32 digits and four hyphens make 38 characters, and the terminator makes 39.
    OLECHAR text[39];
    StringFromGUID2(guid, text, 39);
    return text;
}

bool KeyExists(const OleText& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

std::string ReadText(const OleText& path, const OLECHAR* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "<absent>";
    OLECHAR data[1024] = {};
    // Holds back the last unit of the zeroed buffer, so data ends in a terminator even if the
    // stored value has none.
    DWORD size = sizeof data - sizeof(OLECHAR);
    DWORD type = 0;
    const LONG result = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    // A value of another type, or one too long for the buffer, also reads as absent.
    return result == ERROR_SUCCESS && type == REG_SZ ? Ascii(data) : "<absent>";
}

std::vector<std::string> SubkeyNames(const OleText& path)
{
    std::vector<std::string> names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return names;
    for (DWORD index = 0;; ++index) {
        OLECHAR name[256];
        // The call overwrites length with the name's length, so it is set again on each pass.
        DWORD length = 256;
        if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.push_back(Ascii(name));
    }
    RegCloseKey(key);
    std::sort(names.begin(), names.end());
    return names;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return text;
}
