// The server's exported entry points.
#include "server/ServerModule.h"

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv)
{
    return GetServerClassObject(rclsid, riid, ppv);
}

STDAPI DllCanUnloadNow()
{
    return CanUnloadServer();
}
