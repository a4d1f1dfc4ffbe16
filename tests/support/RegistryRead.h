// Reading HKEY_CLASSES_ROOT back in registration tests, through the registry calls: under
// Wine the prefix's registry, on Linux the registry file of CPrivateRegistry.
#pragma once

#include <orbel/Platform.h>

#include <string>
#include <vector>

using OleText = std::basic_string<OLECHAR>;

// "{XXXXXXXX-...}".
OleText GuidText(REFGUID guid);
bool KeyExists(const OleText& path);
// The REG_SZ value (name null: the default value) as ASCII, or "<absent>".
std::string ReadText(const OleText& path, const OLECHAR* name);
// The names of the key's direct subkeys, sorted; empty when the key is absent.
std::vector<std::string> SubkeyNames(const OleText& path);
// ASCII letters in lower case, as Windows paths compare.
std::string Lower(std::string text);
