/*
 * Finds the media library's two COM entry points by name in the copy already loaded in the
 * process, once, and hands every caller the same cached, unchanging result.
 */
#include "MediaExports.h"

const MediaExports& MediaExports::Get()
{
    static const MediaExports exports = [] {
        MediaExports result;
        if (HMODULE module = GetModuleHandleA(ORBEL_MEDIA_LIBRARY)) {
            result.m_pGetClassObject =
                reinterpret_cast<GetClassObjectFn>(reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
            result.m_pCanUnloadNow =
                reinterpret_cast<CanUnloadNowFn>(reinterpret_cast<void*>(GetProcAddress(module, "DllCanUnloadNow")));
        }
        return result;
    }();
    return exports;
}
