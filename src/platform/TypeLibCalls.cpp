// Loading type libraries from library files and from the registry, and registering them.
#include "InprocServer.h"
#include "RegistryStore.h"
#include "RegistryText.h"
#include "TypeLibrary.h"

#include "media/Bstr.h"
#include "media/Strict.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// RegisterInterface writes this class as both the 16-bit and the 32-bit proxy/stub entry of an
// interface.
constexpr char16_t kUniversalMarshaler[] = u"{00020424-0000-0000-C000-000000000046}";

std::u16string GuidText(REFGUID guid)
{
    // A GUID in braces takes 38 characters, and the terminator makes 39.
    OLECHAR text[39];
    StringFromGUID2(guid, text, 39);
    return text;
}

// Lowercase and without padding, as the registry key names here need it: 0x0409 gives "409" and 0
// gives "0".
std::u16string HexText(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    // The digits are plain ASCII, so widening each char gives the same character in UTF-16.
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// Both parts are hexadecimal, so version 1.10 becomes "1.a". UnRegisterTypeLib compares this text
// exactly with what RegisterTypeLib stored, so both must build it here.
std::u16string VersionText(WORD major, WORD minor)
{
    return HexText(major) + u"." + HexText(minor);
}

// Any kind other than SYS_WIN64 falls under "win32".
const char16_t* PlatformKey(SYSKIND syskind)
{
    return syskind == SYS_WIN64 ? u"win64" : u"win32";
}

// "major.minor" in hexadecimal; false for any other name.
bool ParseVersion(const std::u16string& name, WORD& major, WORD& minor)
{
    // For "1.a" the first digit gives values[0] = 1, the point moves on to the second part, and
    // the letter gives values[1] = 10.
    unsigned values[2] = {0, 0};
    int part = 0;
    int digits = 0;
    for (char16_t c : name) {
        const int digit = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'f' ? c - u'a' + 10
                                                             : c >= u'A' && c <= u'F' ? c - u'A' + 10 : -1;
        // A point counts once and after at least one digit, so ".1" and "1.2.3" are both refused.
        if (c == u'.' && part == 0 && digits > 0) {
            part = 1;
            digits = 0;
        } else if (digit >= 0 && digits < 4) {
            // Four digits of four bits each fill 16 bits, so the casts to WORD below lose nothing;
            // a fifth digit makes the name invalid.
            values[part] = values[part] << 4 | static_cast<unsigned>(digit);
            ++digits;
        } else {
            return false;
        }
    }
    major = static_cast<WORD>(values[0]);
    minor = static_cast<WORD>(values[1]);
    // Refuses a name that has no point, such as "1", or nothing after it, such as "1.". The
    // outputs have been written by then, so callers must test the result first.
    return part == 1 && digits > 0;
}

// The names of the subkeys of a key; empty when it is absent.
std::vector<std::u16string> SubkeyNames(const std::u16string& path)
{
    // The names are gathered into a list before the caller acts on them, so UnRegisterTypeLib can
    // delete subkeys during its walk without shifting the enumeration index.
    std::vector<std::u16string> names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return names;
    char16_t name[256];
    for (DWORD index = 0;; ++index) {
        // The call replaces the buffer size with the length of the name, so it has to be set again
        // for each subkey.
        DWORD length = 256;
        // Any error ends the list, not just the one that reports the last subkey.
        if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name, length);
    }
    RegCloseKey(key);
    return names;
}

// Each write runs only if the one before it succeeded, and the first error is returned. Keys
// written before a failure stay in the registry.
LONG RegisterInterface(REFGUID guid, const std::u16string& name, const std::u16string& library,
                       const std::u16string& version)
{
    const std::u16string key = u"Interface\\" + GuidText(guid);
    LONG result = WriteRegistryText(key, nullptr, name);
    if (result == ERROR_SUCCESS)
        result = WriteRegistryText(key + u"\\ProxyStubClsid", nullptr, kUniversalMarshaler);
    if (result == ERROR_SUCCESS)
        result = WriteRegistryText(key + u"\\ProxyStubClsid32", nullptr, kUniversalMarshaler);
    if (result == ERROR_SUCCESS)
        result = WriteRegistryText(key + u"\\TypeLib", nullptr, library);
    if (result == ERROR_SUCCESS)
        result = WriteRegistryText(key + u"\\TypeLib", u"Version", version);
    return result;
}

} // namespace

STDAPI LoadTypeLib(LPCOLESTR szFile, ITypeLib** pptlib)
{
    if (!pptlib)
        return E_INVALIDARG;
    *pptlib = nullptr;
    if (!szFile)
        return E_INVALIDARG;
    return ComBoundary([&] {
        // The handle is not closed after success because the CTypeLibrary made below refers to the
        // resource inside the loaded library and does not copy it.
        void* library = LoadLibraryFile(szFile);
        const auto* resource =
            library ? static_cast<const ORBEL_TYPELIB_RESOURCE*>(dlsym(library, ORBEL_TYPELIB_RESOURCE_SYMBOL))
                    : nullptr;
        // The check has to come before construction: CTypeLibrary and its type information index
        // the resource's tables without testing their pointers again.
        if (!resource || !CTypeLibrary::IsWellFormed(*resource))
            return TYPE_E_CANTLOADLIBRARY;
        *pptlib = new CTypeLibrary(*resource);
        return S_OK;
    });
}

STDAPI LoadRegTypeLib(REFGUID rguid, WORD wVerMajor, WORD wVerMinor, LCID lcid, ITypeLib** pptlib)
{
    if (!pptlib)
        return E_INVALIDARG;
    *pptlib = nullptr;
    return ComBoundary([&] {
        const std::u16string base = u"TypeLib\\" + GuidText(rguid);
        std::u16string best;
        // Starts below zero so that a registered minor version 0 can still win.
        int bestMinor = -1;
        for (const std::u16string& name : SubkeyNames(base)) {
            WORD major = 0;
            WORD minor = 0;
            // The major version must match exactly, and the highest minor version not below the
            // requested one wins. A request for 1.2 with 1.1, 1.3 and 1.a registered takes 1.a,
            // whose minor version is 10.
            if (ParseVersion(name, major, minor) && major == wVerMajor && minor >= wVerMinor && minor > bestMinor) {
                // The key's own spelling is kept for the paths below, since ParseVersion also
                // accepts forms that VersionText would not produce, such as "1.0A".
                best = name;
                bestMinor = minor;
            }
        }
        if (best.empty())
            return TYPE_E_LIBNOTREGISTERED;
        // The library will be loaded into this process, so the process's own pointer size picks
        // the platform key.
        const char16_t* platform = PlatformKey(sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32);
        std::u16string path;
        // Tries the requested locale first, then the language-neutral key "0". For LCID 0x0409 the
        // keys read are "409" and then "0".
        if (ReadRegistryText(base + u"\\" + best + u"\\" + HexText(lcid) + u"\\" + platform, nullptr, path) !=
                ERROR_SUCCESS &&
            ReadRegistryText(base + u"\\" + best + u"\\0\\" + platform, nullptr, path) != ERROR_SUCCESS)
            return TYPE_E_LIBNOTREGISTERED;
        return LoadTypeLib(path.c_str(), pptlib);
    });
}

STDAPI RegisterTypeLib(ITypeLib* ptlib, LPOLESTR szFullPath, LPOLESTR szHelpDir)
{
    if (!ptlib || !szFullPath)
        return E_INVALIDARG;
    return ComBoundary([&] {
        TLIBATTR* attr = nullptr;
        HRESULT hr = ptlib->GetLibAttr(&attr);
        if (FAILED(hr))
            return hr;
        // The attributes are copied out because the block belongs to the library and is gone after
        // ReleaseTLibAttr.
        const TLIBATTR lib = *attr;
        ptlib->ReleaseTLibAttr(attr);
        Bstr name;
        Bstr doc;
        hr = ptlib->GetDocumentation(-1, name.Put(), doc.Put(), nullptr, nullptr);
        if (FAILED(hr))
            return hr;
        const std::u16string library = GuidText(lib.guid);
        const std::u16string version = VersionText(lib.wMajorVerNum, lib.wMinorVerNum);
        const std::u16string key = u"TypeLib\\" + library + u"\\" + version;
        const std::u16string path(szFullPath);
        // Without a help directory, the folder of the library file is used: "/opt/app/lib.so"
        // gives "/opt/app".
        std::u16string helpDir = szHelpDir ? std::u16string(szHelpDir) : path.substr(0, path.rfind(u'/'));
        // The version key's default value is the library's description, or its name when there is
        // no description.
        LONG result = WriteRegistryText(key, nullptr, std::u16string(doc.Length() ? doc.View() : name.View()));
        if (result == ERROR_SUCCESS)
            result = WriteRegistryText(key + u"\\FLAGS", nullptr, u"0");
        if (result == ERROR_SUCCESS)
            result = WriteRegistryText(key + u"\\HELPDIR", nullptr, helpDir);
        if (result == ERROR_SUCCESS)
            result = WriteRegistryText(key + u"\\" + HexText(lib.lcid) + u"\\" + PlatformKey(lib.syskind), nullptr,
                                       path);
        // The loop also ends at the first failed registry write, so that its error decides the
        // final result.
        for (UINT i = 0; result == ERROR_SUCCESS && i < ptlib->GetTypeInfoCount(); ++i) {
            ComPtr<ITypeInfo> info;
            TYPEATTR* type = nullptr;
            if (FAILED(ptlib->GetTypeInfo(i, info.Put())) || FAILED(info->GetTypeAttr(&type)))
                return TYPE_E_REGISTRYACCESS;
            // A dispinterface qualifies by its kind; another type needs the dual or the automation
            // flag. Coclasses drop out through isInterface, whatever their flags.
            const bool automation = type->typekind == TKIND_DISPATCH ||
                                    (type->wTypeFlags & (TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION)) != 0;
            const bool isInterface = type->typekind == TKIND_DISPATCH || type->typekind == TKIND_INTERFACE;
            // Taken before ReleaseTypeAttr, which frees the block that holds it.
            const GUID guid = type->guid;
            info->ReleaseTypeAttr(type);
            Bstr typeName;
            info->GetDocumentation(MEMBERID_NIL, typeName.Put(), nullptr, nullptr, nullptr);
            if (automation && isInterface)
                result = RegisterInterface(guid, std::u16string(typeName.View()), library, version);
        }
        return result == ERROR_SUCCESS ? S_OK : TYPE_E_REGISTRYACCESS;
    });
}

STDAPI UnRegisterTypeLib(REFGUID libID, WORD wVerMajor, WORD wVerMinor, LCID lcid, SYSKIND syskind)
{
    return ComBoundary([&] {
        const std::u16string library = GuidText(libID);
        const std::u16string version = VersionText(wVerMajor, wVerMinor);
        const std::u16string base = u"TypeLib\\" + library;
        std::u16string path;
        // This read is an existence test: the path itself is not used afterwards. Version, locale
        // and platform must all match the registered key, with no fallback to a near version.
        if (ReadRegistryText(base + u"\\" + version + u"\\" + HexText(lcid) + u"\\" + PlatformKey(syskind), nullptr,
                             path) != ERROR_SUCCESS)
            return TYPE_E_REGISTRYACCESS;
        // The interfaces that this library and version registered.
        for (const std::u16string& name : SubkeyNames(u"Interface")) {
            const std::u16string key = u"Interface\\" + name;
            std::u16string owner;
            std::u16string ownerVersion;
            // The delete is the last operand, so it runs only for an interface whose library and
            // version both match. The whole condition is therefore true only when a matching key
            // could not be deleted.
            if (ReadRegistryText(key + u"\\TypeLib", nullptr, owner) == ERROR_SUCCESS &&
                ReadRegistryText(key + u"\\TypeLib", u"Version", ownerVersion) == ERROR_SUCCESS &&
                CRegistryStore::Fold(owner) == CRegistryStore::Fold(library) && ownerVersion == version &&
                RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str()) != ERROR_SUCCESS)
                return TYPE_E_REGISTRYACCESS;
        }
        // The version key goes after the interfaces. If deleting one of those fails, this key is
        // still there and a repeated call gets past the existence test above.
        if (RegDeleteTreeW(HKEY_CLASSES_ROOT, (base + u"\\" + version).c_str()) != ERROR_SUCCESS)
            return TYPE_E_REGISTRYACCESS;
        // Other versions of the library share this parent key, so it is removed only when no
        // version is left.
        if (SubkeyNames(base).empty())
            RegDeleteTreeW(HKEY_CLASSES_ROOT, base.c_str());
        return S_OK;
    });
}
