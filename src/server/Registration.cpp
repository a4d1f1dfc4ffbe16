// The registration script of the overlay server: its AppID entries, and its class entries
// in the shape every server of ours writes with the overlay's own keys between them.
#include "server/Registration.h"

#include "media/ComPtr.h"
#include "server/ModulePath.h"
#include "server/RegistryScript.h"
#include "server/ThreadLocaleScope.h"

#include <orbel/VideoOverlay.h>

#include <vector>

namespace {

using namespace RegistryScript;

constexpr const OLECHAR* kAppIdName = OLESTR("OrbelVideoOverlay");
constexpr const OLECHAR* kModuleKey = OLESTR("OrbelVideoOverlay.DLL");
constexpr const OLECHAR* kThreadingModel = OLESTR("apartment");
// The AppID is the type library's identifier.
constexpr const GUID& kAppId = LIBID_OrbelVideoOverlay;

CClassNames OverlayNames()
{
    return {OLESTR("OrbelVideoOverlay.VideoOverlay.1"), OLESTR("OrbelVideoOverlay.VideoOverlay"),
            OLESTR("CVideoOverlay Object")};
}

OleString AppIdKey()
{
    return OLESTR("AppID\\") + GuidText(kAppId);
}

OleString ModuleKey()
{
    return Join(OLESTR("AppID"), kModuleKey);
}

std::vector<CRegistryEntry> AppIdEntries()
{
    // The first key maps the identifier to the name, the second the module's file name back to the
    // identifier.
    return {Value(AppIdKey(), nullptr, kAppIdName), Value(ModuleKey(), OLESTR("AppID"), GuidText(kAppId))};
}

std::vector<CRegistryEntry> ClassEntries(const OleString& modulePath)
{
    const CClassNames names = OverlayNames();
    const OleString classKey = ClassKey(CLSID_CVideoOverlay);
    std::vector<CRegistryEntry> script = ProgIdEntries(names, CLSID_CVideoOverlay);
    // These entries start by deleting the whole class key, so whatever else goes under it must be
    // appended afterwards.
    Append(script, ClassKeyEntries(names, CLSID_CVideoOverlay));
    // Deleting before creating leaves Programmable present but empty; the key's existence is all
    // that is written.
    Append(script, {Delete(Join(classKey, OLESTR("Programmable"))), Key(Join(classKey, OLESTR("Programmable")))});
    Append(script, InprocServerEntries(CLSID_CVideoOverlay, modulePath, kThreadingModel));
    Append(script, {Value(classKey, OLESTR("AppID"), GuidText(kAppId)),
                    Value(Join(classKey, OLESTR("TypeLib")), nullptr, GuidText(LIBID_OrbelVideoOverlay))});
    return script;
}

HRESULT LoadOwnTypeLib(const OleString& path, ComPtr<ITypeLib>& library)
{
    // An empty path, meaning that the module was not found, becomes a type library error without a
    // call to LoadTypeLib.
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
    // Nothing registered counts as success before the library is loaded, so a repeated removal
    // passes this step even with an empty path.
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
    // The attributes belong to the library and are gone after ReleaseTLibAttr, so they are copied
    // first. The version, locale and system kind to unregister thus come from the file itself.
    const TLIBATTR lib = *attr;
    library->ReleaseTLibAttr(attr);
    return UnRegisterTypeLib(lib.guid, lib.wMajorVerNum, lib.wMinorVerNum, lib.lcid, lib.syskind);
}

} // namespace

HRESULT RegisterServer()
{
    const CThreadLocaleScope locale;
    const OleString path = ServerModulePath();
    // Checked before the first write, so a module that cannot be located leaves the registry
    // untouched.
    if (path.empty())
        return E_UNEXPECTED;
    // Each step runs only if the one before succeeded, and hr carries the first failure to the
    // end. Nothing is rolled back, but a later run can repeat the steps, since existing keys are
    // opened and their values overwritten.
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
    // Unlike registration, this does not need the module's path, so the class entries go even when
    // the path cannot be found.
    HRESULT hr = ApplyAll(ClassRemovals(OverlayNames(), CLSID_CVideoOverlay));
    // The path matters only if the type library is still registered; an empty one then fails here
    // and the AppID keys stay.
    if (SUCCEEDED(hr))
        hr = UnregisterOwnTypeLib(ServerModulePath());
    // Only the two subkeys are deleted, not their parent AppID, which other servers share.
    if (SUCCEEDED(hr))
        hr = ApplyAll({Delete(AppIdKey()), Delete(ModuleKey())});
    return hr;
}
