// The registration script: each entry a key (relative to HKEY_CLASSES_ROOT) with an
// optional value, written in order; the keys each step removes, removed in order.
#include "server/Registration.h"

#include "media/ComPtr.h"
#include "server/ModulePath.h"
#include "server/ThreadLocaleScope.h"

#include <orbel/VideoOverlay.h>

#include <vector>

namespace {

constexpr const OLECHAR* kProgId = OLESTR("OrbelVideoOverlay.VideoOverlay.1");
constexpr const OLECHAR* kIndependentProgId = OLESTR("OrbelVideoOverlay.VideoOverlay");
constexpr const OLECHAR* kFriendlyName = OLESTR("CVideoOverlay Object");
constexpr const OLECHAR* kAppIdName = OLESTR("OrbelVideoOverlay");
constexpr const OLECHAR* kModuleKey = OLESTR("OrbelVideoOverlay.DLL");
constexpr const OLECHAR* kThreadingModel = OLESTR("apartment");
// The AppID is the type library's identifier.
constexpr const GUID& kAppId = LIBID_OrbelVideoOverlay;

enum class Action { Write, DeleteTree };

struct CRegistryEntry {
    Action eAction;
    OleString sKey;
    const OLECHAR* pszName; // null: the default value
    OleString sValue;       // written when bHasValue
    bool bHasValue;
};

OleString GuidText(REFGUID guid)
{
    OLECHAR text[39];
    StringFromGUID2(guid, text, 39);
    return text;
}

OleString Join(const OleString& key, const OLECHAR* sub)
{
    return key + OLESTR("\\") + sub;
}

CRegistryEntry Value(OleString key, const OLECHAR* name, OleString value)
{
    return {Action::Write, std::move(key), name, std::move(value), true};
}

CRegistryEntry Key(OleString key)
{
    return {Action::Write, std::move(key), nullptr, OleString(), false};
}

CRegistryEntry Delete(OleString key)
{
    return {Action::DeleteTree, std::move(key), nullptr, OleString(), false};
}

OleString AppIdKey()
{
    return OLESTR("AppID\\") + GuidText(kAppId);
}

OleString ModuleKey()
{
    return Join(OLESTR("AppID"), kModuleKey);
}

OleString ClassKey()
{
    return OLESTR("CLSID\\") + GuidText(CLSID_CVideoOverlay);
}

std::vector<CRegistryEntry> AppIdEntries()
{
    return {Value(AppIdKey(), nullptr, kAppIdName), Value(ModuleKey(), OLESTR("AppID"), GuidText(kAppId))};
}

std::vector<CRegistryEntry> ClassEntries(const OleString& modulePath)
{
    const OleString clsid = GuidText(CLSID_CVideoOverlay);
    const OleString classKey = ClassKey();
    return {
        Value(kProgId, nullptr, kFriendlyName),
        Value(Join(kProgId, OLESTR("CLSID")), nullptr, clsid),
        Value(kIndependentProgId, nullptr, kFriendlyName),
        Value(Join(kIndependentProgId, OLESTR("CLSID")), nullptr, clsid),
        Value(Join(kIndependentProgId, OLESTR("CurVer")), nullptr, kProgId),
        Delete(classKey),
        Value(classKey, nullptr, kFriendlyName),
        Value(Join(classKey, OLESTR("ProgID")), nullptr, kProgId),
        Value(Join(classKey, OLESTR("VersionIndependentProgID")), nullptr, kIndependentProgId),
        Delete(Join(classKey, OLESTR("Programmable"))),
        Key(Join(classKey, OLESTR("Programmable"))),
        Value(Join(classKey, OLESTR("InprocServer32")), nullptr, modulePath),
        Value(Join(classKey, OLESTR("InprocServer32")), OLESTR("ThreadingModel"), kThreadingModel),
        Value(classKey, OLESTR("AppID"), GuidText(kAppId)),
        Value(Join(classKey, OLESTR("TypeLib")), nullptr, GuidText(LIBID_OrbelVideoOverlay)),
    };
}

LONG Apply(const CRegistryEntry& entry)
{
    if (entry.eAction == Action::DeleteTree) {
        const LONG result = RegDeleteTreeW(HKEY_CLASSES_ROOT, entry.sKey.c_str());
        return result == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : result;
    }
    HKEY key = nullptr;
    LONG result = RegCreateKeyExW(HKEY_CLASSES_ROOT, entry.sKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_WRITE, nullptr, &key, nullptr);
    if (result != ERROR_SUCCESS)
        return result;
    if (entry.bHasValue)
        result = RegSetValueExW(key, entry.pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(entry.sValue.c_str()),
                                static_cast<DWORD>((entry.sValue.size() + 1) * sizeof(OLECHAR)));
    RegCloseKey(key);
    return result;
}

HRESULT ApplyAll(const std::vector<CRegistryEntry>& entries)
{
    for (const CRegistryEntry& entry : entries) {
        const LONG result = Apply(entry);
        if (result != ERROR_SUCCESS)
            return HRESULT_FROM_WIN32(result);
    }
    return S_OK;
}

HRESULT LoadOwnTypeLib(const OleString& path, ComPtr<ITypeLib>& library)
{
    return path.empty() ? TYPE_E_CANTLOADLIBRARY : LoadTypeLib(path.c_str(), library.Put());
}

HRESULT RegisterOwnTypeLib(const OleString& path)
{
    ComPtr<ITypeLib> library;
    const HRESULT hr = LoadOwnTypeLib(path, library);
    OleString file = path; // the call takes a mutable text
    return FAILED(hr) ? hr : RegisterTypeLib(library.Get(), file.data(), nullptr);
}

// Version 1.0 of the library is registered.
bool TypeLibRegistered()
{
    const OleString key = OLESTR("TypeLib\\") + GuidText(LIBID_OrbelVideoOverlay) + OLESTR("\\1.0");
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    RegCloseKey(handle);
    return true;
}

HRESULT UnregisterOwnTypeLib(const OleString& path)
{
    if (!TypeLibRegistered())
        return S_OK;
    ComPtr<ITypeLib> library;
    HRESULT hr = LoadOwnTypeLib(path, library);
    if (FAILED(hr))
        return hr;
    TLIBATTR* attr = nullptr;
    hr = library->GetLibAttr(&attr);
    if (FAILED(hr))
        return hr;
    const TLIBATTR lib = *attr;
    library->ReleaseTLibAttr(attr);
    return UnRegisterTypeLib(lib.guid, lib.wMajorVerNum, lib.wMinorVerNum, lib.lcid, lib.syskind);
}

} // namespace

HRESULT RegisterServer()
{
    const CThreadLocaleScope locale;
    const OleString path = ServerModulePath();
    if (path.empty())
        return E_UNEXPECTED;
    HRESULT hr = ApplyAll(AppIdEntries());
    if (SUCCEEDED(hr))
        hr = ApplyAll(ClassEntries(path));
    if (SUCCEEDED(hr))
        hr = RegisterOwnTypeLib(path);
    return hr;
}

HRESULT UnregisterServer()
{
    const CThreadLocaleScope locale;
    HRESULT hr = ApplyAll({Delete(kProgId), Delete(kIndependentProgId), Delete(ClassKey())});
    if (SUCCEEDED(hr))
        hr = UnregisterOwnTypeLib(ServerModulePath());
    if (SUCCEEDED(hr))
        hr = ApplyAll({Delete(AppIdKey()), Delete(ModuleKey())});
    return hr;
}
