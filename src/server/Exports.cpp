// The server's exported entry points.
#include "server/Registration.h"
#include "server/ServerModule.h"
#include "server/VideoOverlayFactory.h"

#include <orbel/VideoOverlay.h>

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualCLSID(rclsid, CLSID_CVideoOverlay))
        return CLASS_E_CLASSNOTAVAILABLE;
    return CVideoOverlayFactory::GetClassObject(riid, ppv);
}

STDAPI DllCanUnloadNow()
{
    return ServerModule::LockCount() == 0 ? S_OK : S_FALSE;
}

STDAPI DllRegisterServer()
{
    return RegisterServer();
}

STDAPI DllUnregisterServer()
{
    return UnregisterServer();
}
