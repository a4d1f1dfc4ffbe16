/*
 * Builds registry changes as plain data and carries them out later. Value, Key and Delete each
 * make one entry, the class helpers combine them into lists, and nothing touches the registry
 * until ApplyAll passes the entries to Apply one by one. The order within a list matters, because
 * a deletion takes with it whatever earlier entries wrote below the same key.
 */
#include "server/RegistryScript.h"

namespace RegistryScript {
namespace {

LONG Apply(const CRegistryEntry& entry)
{
    if (entry.eAction == CRegistryEntry::Action::DeleteTree) {
        const LONG result = RegDeleteTreeW(HKEY_CLASSES_ROOT, entry.sKey.c_str());
        // An absent key is already the wanted state; without this, the deletion that opens
        // ClassKeyEntries would fail on a first registration.
        return result == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : result;
    }
    HKEY key = nullptr;
    // This opens the key if it exists and otherwise creates it with any missing parents; values
    // already in it stay.
    LONG result = RegCreateKeyExW(HKEY_CLASSES_ROOT, entry.sKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_WRITE, nullptr, &key, nullptr);
    if (result != ERROR_SUCCESS)
        return result;
    // REG_SZ data is sized in bytes with its terminator: "apartment" has 9 characters, so 10 are
    // stored, 20 bytes at two bytes each.
    if (entry.bHasValue)
        result = RegSetValueExW(key, entry.pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(entry.sValue.c_str()),
                                static_cast<DWORD>((entry.sValue.size() + 1) * sizeof(OLECHAR)));
    // Reached whether or not the value was set, so the handle is closed on failure too.
    RegCloseKey(key);
    return result;
}

} // namespace

OleString GuidText(REFGUID guid)
{
    // The text form has 38 characters, braces and hyphens included, plus the terminator.
    OLECHAR text[39];
    StringFromGUID2(guid, text, 39);
    return text;
}

OleString Join(const OleString& key, const OLECHAR* sub)
{
    return key + OLESTR("\\") + sub;
}

OleString ClassKey(REFCLSID clsid)
{
    return OLESTR("CLSID\\") + GuidText(clsid);
}

CRegistryEntry Value(OleString key, const OLECHAR* name, OleString value)
{
    // The entry keeps the name as a bare pointer, so the text must outlive the script; string
    // literals do. The key and value are owned.
    return {CRegistryEntry::Action::Write, std::move(key), name, std::move(value), true};
}

CRegistryEntry Key(OleString key)
{
    return {CRegistryEntry::Action::Write, std::move(key), nullptr, OleString(), false};
}

CRegistryEntry Delete(OleString key)
{
    return {CRegistryEntry::Action::DeleteTree, std::move(key), nullptr, OleString(), false};
}

void Append(std::vector<CRegistryEntry>& script, std::vector<CRegistryEntry> tail)
{
    // The tail was taken by value, so its strings can be moved out without affecting the caller's
    // list.
    for (CRegistryEntry& entry : tail)
        script.push_back(std::move(entry));
}

std::vector<CRegistryEntry> ProgIdEntries(const CClassNames& names, REFCLSID clsid)
{
    const OleString text = GuidText(clsid);
    // The independent ProgID leads to the class directly through CLSID and names the current
    // version through CurVer.
    return {
        Value(names.sProgId, nullptr, names.sFriendlyName),
        Value(Join(names.sProgId, OLESTR("CLSID")), nullptr, text),
        Value(names.sIndependentProgId, nullptr, names.sFriendlyName),
        Value(Join(names.sIndependentProgId, OLESTR("CLSID")), nullptr, text),
        Value(Join(names.sIndependentProgId, OLESTR("CurVer")), nullptr, names.sProgId),
    };
}

std::vector<CRegistryEntry> ClassKeyEntries(const CClassNames& names, REFCLSID clsid)
{
    const OleString classKey = ClassKey(clsid);
    return {
        Delete(classKey),
        Value(classKey, nullptr, names.sFriendlyName),
        Value(Join(classKey, OLESTR("ProgID")), nullptr, names.sProgId),
        Value(Join(classKey, OLESTR("VersionIndependentProgID")), nullptr, names.sIndependentProgId),
    };
}

std::vector<CRegistryEntry> InprocServerEntries(REFCLSID clsid, const OleString& modulePath,
                                                const OLECHAR* threadingModel)
{
    const OleString serverKey = Join(ClassKey(clsid), OLESTR("InprocServer32"));
    // Both entries write to one key: its default value is the path, and ThreadingModel is a named
    // value beside it.
    return {
        Value(serverKey, nullptr, modulePath),
        Value(serverKey, OLESTR("ThreadingModel"), threadingModel),
    };
}

std::vector<CRegistryEntry> ClassRemovals(const CClassNames& names, REFCLSID clsid)
{
    // Each deletion takes the subkeys along, so CurVer, ProgID, InprocServer32 and the rest need
    // no entries of their own.
    return {Delete(names.sProgId), Delete(names.sIndependentProgId), Delete(ClassKey(clsid))};
}

HRESULT ApplyAll(const std::vector<CRegistryEntry>& script)
{
    for (const CRegistryEntry& entry : script) {
        const LONG result = Apply(entry);
        if (result != ERROR_SUCCESS)
            return HRESULT_FROM_WIN32(result);
    }
    return S_OK;
}

} // namespace RegistryScript
