// The server's exported entry points.
#include "media/Strict.h"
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

// Registration builds its script in memory: running out of it is a result, not an
// exception leaving the library.
STDAPI DllRegisterServer()
{
    return ComBoundary([] { return RegisterServer(); });
}

STDAPI DllUnregisterServer()
{
    return ComBoundary([] { return UnregisterServer(); });
}
