// Registry scripts of in-process servers: entries under HKEY_CLASSES_ROOT written in
// order, and the entries of one class that every server of ours writes (its ProgIDs and
// its CLSID key with InprocServer32). The overlay server and the media library share them.
#pragma once

#include "server/ModulePath.h"

#include <vector>

// One step of a script. Write creates sKey (relative to HKEY_CLASSES_ROOT) and, when
// bHasValue, sets the string value pszName (null: the default value) to sValue;
// DeleteTree removes sKey with everything below it, and an absent key is no failure.
struct CRegistryEntry {
    enum class Action { Write, DeleteTree };
    Action eAction;
    OleString sKey;
    const OLECHAR* pszName;
    OleString sValue;
    bool bHasValue;
};

// What a class registers under: its ProgIDs and the name of its objects.
struct CClassNames {
    OleString sProgId;            // version-dependent, e.g. "Maker.Thing.1"
    OleString sIndependentProgId; // e.g. "Maker.Thing"
    OleString sFriendlyName;      // e.g. "CThing Object"
};

namespace RegistryScript {

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
OleString GuidText(REFGUID guid);
OleString Join(const OleString& key, const OLECHAR* sub);
// "CLSID\{...}".
OleString ClassKey(REFCLSID clsid);

CRegistryEntry Value(OleString key, const OLECHAR* name, OleString value);
CRegistryEntry Key(OleString key);
CRegistryEntry Delete(OleString key);

// Appends `tail` to `script`.
void Append(std::vector<CRegistryEntry>& script, std::vector<CRegistryEntry> tail);

// Both ProgID keys with their friendly name and CLSID; CurVer under the independent one.
std::vector<CRegistryEntry> ProgIdEntries(const CClassNames& names, REFCLSID clsid);
// The class key deleted with everything below it, then written with the friendly name
// and the subkeys ProgID and VersionIndependentProgID.
std::vector<CRegistryEntry> ClassKeyEntries(const CClassNames& names, REFCLSID clsid);
// InprocServer32 of the class key: the library's full path and its threading model.
std::vector<CRegistryEntry> InprocServerEntries(REFCLSID clsid, const OleString& modulePath,
                                                const OLECHAR* threadingModel);
// What the three above wrote: both ProgID keys and the class key (the key CLSID stays).
std::vector<CRegistryEntry> ClassRemovals(const CClassNames& names, REFCLSID clsid);

// Runs the steps in order and stops at the first failure, returned as an HRESULT; the
// steps before it stay done.
HRESULT ApplyAll(const std::vector<CRegistryEntry>& script);

} // namespace RegistryScript
