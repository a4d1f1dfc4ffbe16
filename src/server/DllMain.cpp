// Windows only: the loader's entry point. The library needs no per-thread notifications;
// a failed module start-up refuses the load.
#include "server/ServerModule.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD reason, LPVOID reserved)
{
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    if (ServerModule::StartupFailed())
        return FALSE;
    DisableThreadLibraryCalls(hInstance);
    return TRUE;
}
