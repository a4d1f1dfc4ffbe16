#include "server/ServerModule.h"

#include "media/ClassFactory.h"
#include "overlay/VideoOverlay.h"

#include <orbel/VideoOverlay.h>

namespace {

// Factories alive and server locks taken; overlay objects count themselves.
ComCounter g_oServerLocks;

HRESULT CreateVideoOverlay(REFIID riid, void** ppv) noexcept
{
    return ComBoundary([&] {
        const ComPtr<CVideoOverlay> object = ComPtr<CVideoOverlay>::Attach(new CVideoOverlay);
        return object->QueryInterface(riid, ppv);
    });
}

} // namespace

HRESULT GetServerClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualCLSID(rclsid, CLSID_CVideoOverlay))
        return CLASS_E_CLASSNOTAVAILABLE;
    return CClassFactory::Create(CreateVideoOverlay, g_oServerLocks, riid, ppv);
}

HRESULT CanUnloadServer()
{
    return g_oServerLocks.Value() == 0 && CVideoOverlay::LiveObjects() == 0 ? S_OK : S_FALSE;
}
