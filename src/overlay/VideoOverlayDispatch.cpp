// IDispatch and IProvideClassInfo of the overlay object, implemented directly: names from
// the server's name table, calls placed and coerced by the server's Invoke, type
// information from the library's own type library.
#include "overlay/VideoOverlay.h"

#include "media/Strict.h"
#include "server/DispatchInvoke.h"
#include "server/DispatchNames.h"
#include "server/ServerTypeInfo.h"
#include "server/VideoOverlayTypeTable.h"

HRESULT STDMETHODCALLTYPE CVideoOverlay::GetTypeInfoCount(UINT* pctinfo)
{
    if (!pctinfo)
        return E_POINTER;
    ComPtr<ITypeInfo> info;
    *pctinfo = SUCCEEDED(LoadVideoOverlayTypeInfo(info.Put())) ? 1 : 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CVideoOverlay::GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo)
{
    if (iTInfo != 0)
        return DISP_E_BADINDEX;
    if (!ppTInfo)
        return E_POINTER;
    return LoadVideoOverlayTypeInfo(ppTInfo);
}

HRESULT STDMETHODCALLTYPE CVideoOverlay::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                                       DISPID* rgDispId)
{
    return FindDispatchIds(VideoOverlayTypes::kMethods, rgszNames, cNames, rgDispId);
}

HRESULT STDMETHODCALLTYPE CVideoOverlay::Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                                DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                                EXCEPINFO* pExcepInfo, UINT* puArgErr)
{
    return ComBoundary(
        [&] { return InvokeVideoOverlay(*this, dispIdMember, pDispParams, pVarResult, pExcepInfo, puArgErr); });
}

HRESULT STDMETHODCALLTYPE CVideoOverlay::GetClassInfo(ITypeInfo** ppTI)
{
    return GetVideoOverlayClassInfo(ppTI);
}
