// Construction, destruction and identity of the overlay object.
#include "overlay/VideoOverlay.h"

#include "server/ServerModule.h"

#include <orbel/Gdiplus.h>

CVideoOverlay::CVideoOverlay(IUnknown* pOuterUnknown) : m_pOuterUnknown(pOuterUnknown)
{
    ServerModule::Lock();
    // Each object starts GDI+ for itself: version 1, no debug callback, background
    // thread and external codecs not suppressed. The status is not examined.
    Gdiplus::GdiplusStartupInput oInput;
    Gdiplus::GdiplusStartup(&m_nGdiplusToken, &oInput, nullptr);
}

CVideoOverlay::~CVideoOverlay()
{
    // The order is fixed: GDI+ first, then the components, the transitions' references,
    // the mask; the member objects go with the object.
    Gdiplus::GdiplusShutdown(m_nGdiplusToken);
    m_pCompositor.Reset();
    m_pChromaEffect.Reset();
    m_pConverter.Reset();
    m_pFormat.Reset();
    m_oComposeEffect.ReleaseComponents();
    FreeAlphaMask();
    ServerModule::Unlock();
}

IUnknown* CVideoOverlay::FindInterface(REFIID riid) noexcept
{
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IVideoOverlay))
        return static_cast<IVideoOverlay*>(this);
    if (IsEqualIID(riid, IID_IProvideClassInfo))
        return static_cast<IProvideClassInfo*>(this);
    return nullptr;
}

HRESULT STDMETHODCALLTYPE CVideoOverlay::QueryInterface(REFIID riid, void** ppvObject)
{
    if (m_pOuterUnknown)
        return m_pOuterUnknown->QueryInterface(riid, ppvObject);
    if (!ppvObject)
        return E_POINTER;
    *ppvObject = FindInterface(riid);
    if (!*ppvObject)
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG STDMETHODCALLTYPE CVideoOverlay::AddRef()
{
    if (m_pOuterUnknown)
        return m_pOuterUnknown->AddRef();
    return ++m_nRefCount;
}

ULONG STDMETHODCALLTYPE CVideoOverlay::Release()
{
    if (m_pOuterUnknown)
        return m_pOuterUnknown->Release();
    const ULONG nCount = --m_nRefCount;
    if (nCount == 0)
        delete this;
    return nCount;
}

void CVideoOverlay::FreeAlphaMask() noexcept
{
    m_pAlphaMask.reset();
    m_nAlphaMaskSize = 0;
}
