// Reading a text value of HKEY_CLASSES_ROOT, for activation and type libraries.
#pragma once

#include <orbel/platform/Registry.h>

#include <string>

// ERROR_SUCCESS with the REG_SZ value `name` (empty: the default value) of the key at
// path; ERROR_FILE_NOT_FOUND when the key or value is absent or not text.
LONG ReadRegistryText(const std::u16string& path, const char16_t* name, std::u16string& text);

// Creates the key at path (with every key above it) and sets its REG_SZ value `name`.
LONG WriteRegistryText(const std::u16string& path, const char16_t* name, const std::u16string& text);
