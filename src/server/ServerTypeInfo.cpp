/*
 * Finds the overlay's type information along two paths: the interface's is loaded from this
 * module's own library file on each call, while the coclass's comes from the registered type
 * library and stays in one shared pointer.
 */
#include "server/ServerTypeInfo.h"

#include "media/ComPtr.h"
#include "server/ModulePath.h"
#include "server/ServerModule.h"

#include <orbel/VideoOverlay.h>

namespace {

// Released when the module unloads.
ComPtr<ITypeInfo> g_pClassInfo;

} // namespace

HRESULT LoadVideoOverlayTypeInfo(ITypeInfo** ppTInfo)
{
    if (!ppTInfo)
        return E_POINTER;
    *ppTInfo = nullptr;
    const OleString path = ServerModulePath();
    if (path.empty())
        return TYPE_E_CANTLOADLIBRARY;
    ComPtr<ITypeLib> library;
    const HRESULT hr = LoadTypeLib(path.c_str(), library.Put());
    if (FAILED(hr))
        return hr;
    return library->GetTypeInfoOfGuid(IID_IVideoOverlay, ppTInfo);
}

HRESULT GetVideoOverlayClassInfo(ITypeInfo** ppTI)
{
    if (!ppTI)
        return E_POINTER;
    *ppTI = nullptr;
    // Held across both the test and the load, so that two first callers cannot fill the shared
    // pointer at once.
    std::lock_guard<std::mutex> guard(ServerModule::Mutex());
    if (!g_pClassInfo) {
        ComPtr<ITypeLib> library;
        HRESULT hr = LoadRegTypeLib(LIBID_OrbelVideoOverlay, 1, 0, LOCALE_NEUTRAL, library.Put());
        if (SUCCEEDED(hr))
            hr = library->GetTypeInfoOfGuid(CLSID_CVideoOverlay, g_pClassInfo.Put());
        if (FAILED(hr))
            return hr;
    }
    return g_pClassInfo.CopyTo(ppTI);
}
