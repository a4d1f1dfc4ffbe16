/*
 * Loads a DLL, looks up its four exports by name and records the path it was really loaded from.
 * Overlay and Media each do this once, on first use, and the module is never freed, so the
 * pointers remain valid.
 */
#include "support/ServerLibrary.h"

namespace {

template <class Fn>
Fn Export(HMODULE module, const char* name)
{
    // Going through void* avoids a direct cast between unlike function types.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace

ServerLibrary ServerLibrary::Load(const char* file)
{
    ServerLibrary result;
    if (HMODULE handle = LoadLibraryA(file)) {
        result.pGetClassObject = Export<GetClassObjectFn>(handle, "DllGetClassObject");
        result.pCanUnloadNow = Export<CanUnloadNowFn>(handle, "DllCanUnloadNow");
        result.pRegisterServer = Export<RegisterFn>(handle, "DllRegisterServer");
        result.pUnregisterServer = Export<RegisterFn>(handle, "DllUnregisterServer");
        wchar_t path[MAX_PATH];
        const DWORD length = GetModuleFileNameW(handle, path, MAX_PATH);
        // A length of MAX_PATH means the path was cut short; sPath then stays empty although the
        // entry points are set.
        if (length > 0 && length < MAX_PATH)
            result.sPath.assign(path, length);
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
