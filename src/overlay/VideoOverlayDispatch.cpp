// IDispatch of the overlay object. Automation clients are not served yet: the type
// information and late-bound calls are not available.
#include "overlay/VideoOverlay.h"

HRESULT STDMETHODCALLTYPE CVideoOverlay::GetTypeInfoCount(UINT* pctinfo)
{
    if (!pctinfo)
        return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CVideoOverlay::GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo)
{
    if (!ppTInfo)
        return E_POINTER;
    *ppTInfo = nullptr;
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CVideoOverlay::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                                       DISPID* rgDispId)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CVideoOverlay::Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                                DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                                EXCEPINFO* pExcepInfo, UINT* puArgErr)
{
    return E_NOTIMPL;
}
