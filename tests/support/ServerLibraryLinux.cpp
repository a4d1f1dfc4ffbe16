#include "support/ServerLibrary.h"

#include <dlfcn.h>
#include <stdlib.h>

ServerLibrary ServerLibrary::Load(const char* file)
{
    ServerLibrary result;
    if (void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL)) {
        result.pGetClassObject = reinterpret_cast<GetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
        result.pCanUnloadNow = reinterpret_cast<CanUnloadNowFn>(dlsym(handle, "DllCanUnloadNow"));
        result.pRegisterServer = reinterpret_cast<RegisterFn>(dlsym(handle, "DllRegisterServer"));
        result.pUnregisterServer = reinterpret_cast<RegisterFn>(dlsym(handle, "DllUnregisterServer"));
        // The build's paths are absolute and ASCII.
        const std::string path = file;
        result.sPath.assign(path.begin(), path.end());
    }
    return result;
}

const ServerLibrary& ServerLibrary::Overlay()
{
    static const ServerLibrary library = Load(ORBEL_OVERLAY_LIBRARY);
    return library;
}

const ServerLibrary& ServerLibrary::Media()
{
    static const ServerLibrary library = Load(ORBEL_MEDIA_LIBRARY);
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
