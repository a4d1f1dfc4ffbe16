// Apartments, and activation in them.
//
// A thread's first CoInitialize(Ex) puts it in an apartment: a single-threaded apartment
// of its own, or the one multithreaded apartment of the process. Its last CoUninitialize
// takes it out; the single-threaded apartment then ends, and the multithreaded one ends
// when its last thread leaves. An apartment that ends revokes the class objects that it
// registered and did not revoke, as COM cleans up after an apartment; a host revokes its
// own before that. Activation asks the caller's apartment's registrations for the class
// object, then, for in-process servers, the registry.
#include "ClassTable.h"
#include "InprocServer.h"

#include "media/Strict.h"

#include <atomic>
#include <mutex>

namespace {

constexpr CClassTable::ApartmentId kMultithreaded = 1;

struct ApartmentState {
    ULONG nInitCount = 0;
    DWORD nMode = COINIT_APARTMENTTHREADED;
    CClassTable::ApartmentId nId = 0;
};

thread_local ApartmentState t_oApartment;

// Identifiers of single-threaded apartments, one per apartment ever made.
std::atomic<CClassTable::ApartmentId> g_nNextApartment{kMultithreaded + 1};

// The threads in the multithreaded apartment. Entering and leaving are serialised, so
// that a thread entering never sees its registrations revoked by one leaving.
std::mutex g_oMultithreadedLock;
ULONG g_nMultithreadedThreads = 0;

void EnterApartment(DWORD mode)
{
    t_oApartment.nMode = mode;
    if (mode == COINIT_APARTMENTTHREADED) {
        t_oApartment.nId = g_nNextApartment.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    std::lock_guard<std::mutex> guard(g_oMultithreadedLock);
    ++g_nMultithreadedThreads;
    t_oApartment.nId = kMultithreaded;
}

void LeaveApartment()
{
    const CClassTable::ApartmentId id = t_oApartment.nId;
    t_oApartment.nId = 0;
    if (id != kMultithreaded) {
        CClassTable::Instance().RevokeApartment(id);
        return;
    }
    std::lock_guard<std::mutex> guard(g_oMultithreadedLock);
    if (--g_nMultithreadedThreads == 0)
        CClassTable::Instance().RevokeApartment(kMultithreaded);
}

} // namespace

STDAPI CoInitializeEx(LPVOID reserved, DWORD coInit)
{
    const DWORD mode = coInit & COINIT_APARTMENTTHREADED;
    if (t_oApartment.nInitCount > 0) {
        if (t_oApartment.nMode != mode)
            return RPC_E_CHANGED_MODE;
        ++t_oApartment.nInitCount;
        return S_FALSE;
    }
    return ComBoundary([&] {
        EnterApartment(mode);
        t_oApartment.nInitCount = 1;
        return S_OK;
    });
}

STDAPI CoInitialize(LPVOID reserved)
{
    return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

STDAPI_(void) CoUninitialize()
{
    if (t_oApartment.nInitCount == 0)
        return;
    if (--t_oApartment.nInitCount == 0)
        ComBoundary([&] {
            LeaveApartment();
            return S_OK;
        });
}

STDAPI CoGetApartmentType(APTTYPE* pAptType, APTTYPEQUALIFIER* pAptQualifier)
{
    if (!pAptType || !pAptQualifier)
        return E_INVALIDARG;
    *pAptQualifier = APTTYPEQUALIFIER_NONE;
    if (t_oApartment.nInitCount == 0) {
        *pAptType = APTTYPE_CURRENT;
        return CO_E_NOTINITIALIZED;
    }
    *pAptType = t_oApartment.nMode == COINIT_APARTMENTTHREADED ? APTTYPE_STA : APTTYPE_MTA;
    return S_OK;
}

STDAPI CoRegisterClassObject(REFCLSID rclsid, IUnknown* pUnk, DWORD dwClsContext, DWORD flags, DWORD* lpdwRegister)
{
    if (t_oApartment.nInitCount == 0)
        return CO_E_NOTINITIALIZED;
    return ComBoundary([&] {
        return CClassTable::Instance().Register(rclsid, pUnk, dwClsContext, t_oApartment.nId, lpdwRegister);
    });
}

STDAPI CoRevokeClassObject(DWORD dwRegister)
{
    if (t_oApartment.nInitCount == 0)
        return CO_E_NOTINITIALIZED;
    return CClassTable::Instance().Revoke(dwRegister, t_oApartment.nId);
}

STDAPI CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID reserved, REFIID riid, LPVOID* ppv)
{
    if (!ppv)
        return E_INVALIDARG;
    *ppv = nullptr;
    if (t_oApartment.nInitCount == 0)
        return CO_E_NOTINITIALIZED;
    const ComPtr<IUnknown> classObject = CClassTable::Instance().Find(rclsid, dwClsContext, t_oApartment.nId);
    if (classObject)
        return classObject->QueryInterface(riid, ppv);
    if ((dwClsContext & CLSCTX_INPROC_SERVER) == 0)
        return REGDB_E_CLASSNOTREG;
    const HRESULT hr = GetRegisteredClassObject(rclsid, riid, ppv);
    if (FAILED(hr))
        *ppv = nullptr;
    return hr;
}

STDAPI CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    ComPtr<IClassFactory> factory;
    HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory, factory.PutVoid());
    if (FAILED(hr))
        return hr;
    hr = factory->CreateInstance(pUnkOuter, riid, ppv);
    if (FAILED(hr))
        *ppv = nullptr;
    return hr;
}
