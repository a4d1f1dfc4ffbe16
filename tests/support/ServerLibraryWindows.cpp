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
            result.pRegisterServer =
                reinterpret_cast<RegisterFn>(reinterpret_cast<void*>(GetProcAddress(handle, "DllRegisterServer")));
            result.pUnregisterServer =
                reinterpret_cast<RegisterFn>(reinterpret_cast<void*>(GetProcAddress(handle, "DllUnregisterServer")));
            wchar_t path[MAX_PATH];
            const DWORD length = GetModuleFileNameW(handle, path, MAX_PATH);
            if (length > 0 && length < MAX_PATH)
                result.sPath.assign(path, length);
        }
        return result;
    }();
    return library;
}

std::string UsePrivateRegistry()
{
    return std::string();
}
