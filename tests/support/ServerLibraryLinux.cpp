#include "support/ServerLibrary.h"

#include <dlfcn.h>
#include <stdlib.h>

const ServerLibrary& ServerLibrary::Overlay()
{
    static const ServerLibrary library = [] {
        ServerLibrary result;
        if (void* handle = dlopen(ORBEL_OVERLAY_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {
            result.pGetClassObject = reinterpret_cast<GetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
            result.pCanUnloadNow = reinterpret_cast<CanUnloadNowFn>(dlsym(handle, "DllCanUnloadNow"));
            result.pRegisterServer = reinterpret_cast<RegisterFn>(dlsym(handle, "DllRegisterServer"));
            result.pUnregisterServer = reinterpret_cast<RegisterFn>(dlsym(handle, "DllUnregisterServer"));
            // The build's path is absolute and ASCII.
            const std::string path = ORBEL_OVERLAY_LIBRARY;
            result.sPath.assign(path.begin(), path.end());
        }
        return result;
    }();
    return library;
}

std::string UsePrivateRegistry()
{
    char directory[] = "/tmp/orbel-registry-XXXXXX";
    if (!mkdtemp(directory))
        return std::string();
    const std::string path = std::string(directory) + "/registry";
    setenv("ORBEL_REGISTRY", path.c_str(), 1);
    return path;
}
