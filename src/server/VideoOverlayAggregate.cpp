/*
 * Gives the aggregated overlay an identity and a life of its own: the count starts at 1 for the
 * creator, and the release that brings it to 0 deletes this object together with the overlay
 * embedded in it.
 */
#include "server/VideoOverlayAggregate.h"

HRESULT STDMETHODCALLTYPE CVideoOverlayAggregate::QueryInterface(REFIID riid, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    *ppvObject = nullptr;
    if (IsEqualIID(riid, IID_IUnknown)) {
        *ppvObject = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    IUnknown* found = m_oInner.FindInterface(riid);
    if (!found)
        return E_NOINTERFACE;
    // The reference handed out is the outer object's.
    found->AddRef();
    *ppvObject = found;
    return S_OK;
}

ULONG STDMETHODCALLTYPE CVideoOverlayAggregate::AddRef()
{
    return ++m_nRefCount;
}

ULONG STDMETHODCALLTYPE CVideoOverlayAggregate::Release()
{
    const ULONG nCount = --m_nRefCount;
    if (nCount == 0)
        delete this;
    return nCount;
}
