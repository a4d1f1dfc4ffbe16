#include "support/ServerLibrary.h"

#include <dlfcn.h>

const ServerLibrary& ServerLibrary::Overlay()
{
    static const ServerLibrary library = [] {
        ServerLibrary result;
        if (void* handle = dlopen(ORBEL_OVERLAY_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {
            result.pGetClassObject = reinterpret_cast<GetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
            result.pCanUnloadNow = reinterpret_cast<CanUnloadNowFn>(dlsym(handle, "DllCanUnloadNow"));
        }
        return result;
    }();
    return library;
}
