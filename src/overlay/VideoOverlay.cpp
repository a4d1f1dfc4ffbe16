// Construction, destruction and identity of the overlay object.
#include "overlay/VideoOverlay.h"

#include <orbel/Gdiplus.h>

namespace {

std::atomic<LONG> g_nLiveObjects{0};

} // namespace

CVideoOverlay::CVideoOverlay()
{
    ++g_nLiveObjects;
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
    --g_nLiveObjects;
}

LONG CVideoOverlay::LiveObjects() noexcept
{
    return g_nLiveObjects.load();
}

HRESULT STDMETHODCALLTYPE CVideoOverlay::QueryInterface(REFIID riid, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    *ppvObject = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDispatch) && !IsEqualIID(riid, IID_IVideoOverlay))
        return E_NOINTERFACE;
    *ppvObject = static_cast<IVideoOverlay*>(this);
    AddRef();
    return S_OK;
}

ULONG STDMETHODCALLTYPE CVideoOverlay::AddRef()
{
    return ++m_nRefCount;
}

ULONG STDMETHODCALLTYPE CVideoOverlay::Release()
{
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
