/*
 * Opens a shared library and looks up its four exports by name. Overlay and Media each load theirs
 * on the first call and return the same object from then on. The handle is never closed, so the
 * function pointers stay usable until the process ends.
 */
#include "support/ServerLibrary.h"

#include <dlfcn.h>

ServerLibrary ServerLibrary::Load(const char* file)
{
    ServerLibrary result;
    // RTLD_LOCAL keeps the libraries' equally named exports out of the global symbol scope.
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
