// Apartment initialisation and activation. Activation asks the process class table for
// the class object, then, for in-process servers, the registry.
#include "ClassTable.h"
#include "InprocServer.h"

namespace {

struct ApartmentState {
    ULONG nInitCount = 0;
    DWORD nMode = COINIT_APARTMENTTHREADED;
};

thread_local ApartmentState t_oApartment;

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
    t_oApartment.nMode = mode;
    t_oApartment.nInitCount = 1;
    return S_OK;
}

STDAPI CoInitialize(LPVOID reserved)
{
    return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

STDAPI_(void) CoUninitialize()
{
    if (t_oApartment.nInitCount > 0)
        --t_oApartment.nInitCount;
}

STDAPI CoRegisterClassObject(REFCLSID rclsid, IUnknown* pUnk, DWORD dwClsContext, DWORD flags, DWORD* lpdwRegister)
{
    if (t_oApartment.nInitCount == 0)
        return CO_E_NOTINITIALIZED;
    return CClassTable::Instance().Register(rclsid, pUnk, dwClsContext, lpdwRegister);
}

STDAPI CoRevokeClassObject(DWORD dwRegister)
{
    return CClassTable::Instance().Revoke(dwRegister);
}

STDAPI CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID reserved, REFIID riid, LPVOID* ppv)
{
    if (!ppv)
        return E_INVALIDARG;
    *ppv = nullptr;
    if (t_oApartment.nInitCount == 0)
        return CO_E_NOTINITIALIZED;
    const ComPtr<IUnknown> classObject = CClassTable::Instance().Find(rclsid, dwClsContext);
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
