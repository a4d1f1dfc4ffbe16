/*
 * Reads and writes one text value below HKEY_CLASSES_ROOT through the Reg calls, opening and
 * closing a handle each time. The caller's text is assigned only when the whole read succeeded.
 */
#include "RegistryText.h"

#include <vector>

LONG ReadRegistryText(const std::u16string& path, const char16_t* name, std::u16string& text)
{
    HKEY key = nullptr;
    LONG result = RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_QUERY_VALUE, &key);
    if (result != ERROR_SUCCESS)
        return result;
    DWORD type = 0;
    DWORD size = 0;
    // The first query passes no buffer and only learns type and size.
    result = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
    // The extra zeroed unit leaves room for a terminator, which the assign below needs to find the
    // end.
    std::vector<char16_t> buffer(size / sizeof(char16_t) + 1, 0);
    if (result == ERROR_SUCCESS && type == REG_SZ) {
        size = static_cast<DWORD>(buffer.size() * sizeof(char16_t));
        result = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
    } else if (result == ERROR_SUCCESS) {
        result = ERROR_FILE_NOT_FOUND;
    }
    // Reached on success and failure alike, so the handle does not leak.
    RegCloseKey(key);
    if (result == ERROR_SUCCESS)
        text.assign(buffer.data());
    return result;
}

LONG WriteRegistryText(const std::u16string& path, const char16_t* name, const std::u16string& text)
{
    HKEY key = nullptr;
    LONG result = RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    if (result != ERROR_SUCCESS)
        return result;
    result = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
    return result;
}
