/*
 * Hands out one shared class factory and creates overlay objects through it. GetClassObject makes
 * the factory under the module's lock and queries it after letting the lock go. The factory's
 * reference count never decides its life; it only keeps one module lock in place while clients
 * hold references.
 */
#include "server/VideoOverlayFactory.h"

#include "media/ComPtr.h"
#include "media/Strict.h"
#include "overlay/VideoOverlay.h"
#include "server/ServerModule.h"
#include "server/VideoOverlayAggregate.h"

#include <memory>
#include <new>

namespace {

std::unique_ptr<CVideoOverlayFactory> g_pFactory;

} // namespace

HRESULT CVideoOverlayFactory::GetClassObject(REFIID riid, void** ppv) noexcept
{
    CVideoOverlayFactory* factory = nullptr;
    {
        std::lock_guard<std::mutex> guard(ServerModule::Mutex());
        if (!g_pFactory)
            g_pFactory.reset(new (std::nothrow) CVideoOverlayFactory);
        factory = g_pFactory.get();
    }
    if (!factory)
        return E_OUTOFMEMORY;
    return factory->QueryInterface(riid, ppv);
}

HRESULT STDMETHODCALLTYPE CVideoOverlayFactory::QueryInterface(REFIID riid, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    *ppvObject = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IClassFactory))
        return E_NOINTERFACE;
    *ppvObject = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
}

ULONG STDMETHODCALLTYPE CVideoOverlayFactory::AddRef()
{
    // Only the step from 0 to 1 locks the module, and only the step from 1 to 0 in Release unlocks
    // it, so three references still cost one lock.
    const ULONG nCount = m_nClientReferences.fetch_add(1) + 1;
    if (nCount == 1)
        ServerModule::Lock();
    return nCount;
}

ULONG STDMETHODCALLTYPE CVideoOverlayFactory::Release()
{
    // A failed exchange reloads nCount and the loop tries again; after a successful one nCount
    // still holds the value before the decrement, so 1 means that the last reference has just
    // gone.
    ULONG nCount = m_nClientReferences.load();
    // A release without a reference changes nothing.
    while (nCount > 0 && !m_nClientReferences.compare_exchange_weak(nCount, nCount - 1)) {
    }
    if (nCount == 0)
        return 0;
    if (nCount == 1)
        ServerModule::Unlock();
    return nCount - 1;
}

HRESULT STDMETHODCALLTYPE CVideoOverlayFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    *ppvObject = nullptr;
    // Under COM's aggregation rules the outer object must receive the inner object's own IUnknown
    // at creation, since any other interface would delegate its reference counting to the outer
    // object.
    if (pUnkOuter && !IsEqualIID(riid, IID_IUnknown))
        return CLASS_E_NOAGGREGATION;
    return ComBoundary([&] {
        // The creation reference is the ComPtr's; a failed query destroys the object.
        if (pUnkOuter) {
            const ComPtr<CVideoOverlayAggregate> object =
                ComPtr<CVideoOverlayAggregate>::Attach(new CVideoOverlayAggregate(pUnkOuter));
            return object->QueryInterface(riid, ppvObject);
        }
        const ComPtr<CVideoOverlay> object = ComPtr<CVideoOverlay>::Attach(new CVideoOverlay);
        return object->QueryInterface(riid, ppvObject);
    });
}

HRESULT STDMETHODCALLTYPE CVideoOverlayFactory::LockServer(BOOL fLock)
{
    if (fLock)
        ServerModule::Lock();
    else
        ServerModule::Unlock();
    return S_OK;
}
