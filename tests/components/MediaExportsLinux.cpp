#include "MediaExports.h"

#include <dlfcn.h>

const MediaExports& MediaExports::Get()
{
    static const MediaExports exports = [] {
        MediaExports result;
        // The test links the library: this finds the loaded copy and loads nothing.
        if (void* module = dlopen(ORBEL_MEDIA_LIBRARY, RTLD_NOW | RTLD_NOLOAD)) {
            result.m_pGetClassObject = reinterpret_cast<GetClassObjectFn>(dlsym(module, "DllGetClassObject"));
            result.m_pCanUnloadNow = reinterpret_cast<CanUnloadNowFn>(dlsym(module, "DllCanUnloadNow"));
        }
        return result;
    }();
    return exports;
}
