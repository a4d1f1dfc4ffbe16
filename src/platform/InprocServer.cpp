/*
 * Finds an in-process COM server through the registry and asks it for a class object.
 * GetRegisteredClassObject turns the class id into a registry path, reads the library's file name
 * there, loads it through LoadLibraryFile and calls the library's exported entry point.
 */
#include "InprocServer.h"

#include "RegistryText.h"
#include "Utf8.h"

#include <orbel/platform/Registry.h>

#include <dlfcn.h>
#include <sys/stat.h>

void* LoadLibraryFile(const std::u16string& path)
{
    if (path.empty() || path[0] != u'/')
        return nullptr;
    const std::string file = Utf8::FromUtf16(path);
    // The calls below take a C string, which ends at the first null, so an embedded one would make
    // them act on a shorter path than the registry holds.
    if (file.find('\0') != std::string::npos)
        return nullptr;
    struct stat info {};
    if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    // RTLD_NOW makes a library with unresolved functions fail here, not at a later call into it.
    return dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
}

HRESULT GetRegisteredClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    OLECHAR clsid[39];
    // The text form is 38 characters, braces and hyphens included, and the 39th place is for the
    // terminator.
    StringFromGUID2(rclsid, clsid, 39);
    std::u16string path;
    if (ReadRegistryText(u"CLSID\\" + std::u16string(clsid) + u"\\InprocServer32", nullptr, path) != ERROR_SUCCESS)
        return REGDB_E_CLASSNOTREG;
    void* library = LoadLibraryFile(path);
    if (!library)
        return REGDB_E_CLASSNOTREG;
    using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
    auto getClassObject = reinterpret_cast<GetClassObjectFn>(dlsym(library, "DllGetClassObject"));
    if (!getClassObject)
        return REGDB_E_CLASSNOTREG;
    return getClassObject(rclsid, riid, ppv);
}
