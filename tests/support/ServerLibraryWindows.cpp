#include "support/ServerLibrary.h"

const ServerLibrary& ServerLibrary::Overlay()
{
    static const ServerLibrary library = [] {
        ServerLibrary result;
        if (HMODULE handle = LoadLibraryA(ORBEL_OVERLAY_LIBRARY)) {
            result.pGetClassObject =
                reinterpret_cast<GetClassObjectFn>(reinterpret_cast<void*>(GetProcAddress(handle, "DllGetClassObject")));
            result.pCanUnloadNow =
                reinterpret_cast<CanUnloadNowFn>(reinterpret_cast<void*>(GetProcAddress(handle, "DllCanUnloadNow")));
        }
        return result;
    }();
    return library;
}
