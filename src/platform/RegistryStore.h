// The registry's content in memory and its text form.
//
// Text form: the line "orbel-registry 1", then per key a line "[path]" (components joined
// by '\') followed by its values, one a line: "name"="text" or "name"=dword:XXXXXXXX, the
// default value named @. Characters outside printable ASCII and the characters % " [ ]
// are written %XXXX (four hexadecimal digits of the UTF-16 unit), so that any name and
// text survive exactly.
#pragma once

#include <orbel/platform/Registry.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CRegistryValue {
    std::u16string sName; // empty: the default value
    DWORD nType = REG_SZ;
    std::u16string sText;
    DWORD nNumber = 0;
};

struct CRegistryKey {
    std::u16string sPath;
    std::vector<CRegistryValue> oValues;

    CRegistryValue* FindValue(std::u16string_view name);
};

class CRegistryStore {
public:
    // False for text that is not a registry; the store is then left empty.
    bool Parse(std::string_view text);
    std::string Serialize() const;

    // Paths are relative to HKEY_CLASSES_ROOT, whose own path is empty and which always
    // exists.
    bool HasKey(std::u16string_view path) const;
    CRegistryKey* FindKey(std::u16string_view path);
    // Creates the key and every missing key above it; true when it was new.
    bool CreateKey(std::u16string_view path);
    // Removes everything below the key, and the key itself unless keepKey (its values go
    // then).
    void DeleteTree(std::u16string_view path, bool keepKey);
    bool HasSubkeys(std::u16string_view path) const;
    // Names of the immediate subkeys, in the order of their folded names.
    std::vector<std::u16string> Subkeys(std::u16string_view path) const;

    // The path with ASCII letters in lower case: the key of comparison.
    static std::u16string Fold(std::u16string_view text);
    // A path of non-empty components of at most 255 characters each; an empty path is
    // the root.
    static bool IsValidPath(std::u16string_view path);

private:
    bool ParseLines(std::string_view text);
    bool ParentsPresent() const;

    std::map<std::u16string, CRegistryKey> m_oKeys; // by folded path
};
