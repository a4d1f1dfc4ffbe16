// The exported entry points of the media library.
#include <orbel/MediaLibrary.h>

#include "MediaClasses.h"
#include "MediaMemory.h"
#include "MediaModule.h"
#include "MediaRegistration.h"

#include <media/ComPtr.h>
#include <media/Strict.h>

#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// What OrbelMediaRegisterClasses registered in one apartment: one cookie per class of the
// table, the number of calls not yet matched by OrbelMediaRevokeClasses, and the first
// class object registered, by which a later call knows that the registrations still
// stand (an apartment that ended took them with it).
struct Registration {
    LONG m_nCalls = 0;
    std::vector<DWORD> m_oCookies;
    ComPtr<IUnknown> m_pFirstClass;
};

// An apartment: the thread of a single-threaded apartment, or the default identifier (no
// thread) for the process's multithreaded apartment. A thread identifier may be given to
// a later thread; the check of m_pFirstClass tells the two apart.
using ApartmentKey = std::thread::id;

std::mutex g_oRegistrationLock;
std::map<ApartmentKey, Registration> g_oRegistrations; // guarded by g_oRegistrationLock

// The calling thread's apartment; CO_E_NOTINITIALIZED on a thread outside any.
HRESULT CurrentApartment(ApartmentKey& key) noexcept
{
    APTTYPE type = APTTYPE_CURRENT;
    APTTYPEQUALIFIER qualifier = APTTYPEQUALIFIER_NONE;
    const HRESULT hr = CoGetApartmentType(&type, &qualifier);
    if (FAILED(hr))
        return hr;
    key = type == APTTYPE_STA || type == APTTYPE_MAINSTA ? std::this_thread::get_id() : ApartmentKey();
    return S_OK;
}

// Whether the apartment's activation still finds the class object registered first.
bool StillRegistered(const Registration& registration) noexcept
{
    ComPtr<IUnknown> found;
    if (FAILED(CoGetClassObject(*MediaClasses().front().m_pClsid, CLSCTX_INPROC_SERVER, nullptr, IID_IUnknown,
                                found.PutVoid())))
        return false;
    return found.Get() == registration.m_pFirstClass.Get();
}

// Revokes every cookie; the first failure, or S_OK.
HRESULT RevokeAll(std::vector<DWORD>& cookies) noexcept
{
    HRESULT result = S_OK;
    for (DWORD cookie : cookies) {
        const HRESULT hr = CoRevokeClassObject(cookie);
        if (FAILED(hr) && SUCCEEDED(result))
            result = hr;
    }
    cookies.clear();
    return result;
}

HRESULT RegisterMediaClass(const MediaClass& entry, Registration& registration) noexcept
{
    ComPtr<IClassFactory> factory;
    HRESULT hr = GetMediaClassObject(*entry.m_pClsid, IID_IClassFactory, factory.PutVoid());
    if (FAILED(hr))
        return hr;
    DWORD cookie = 0;
    hr = CoRegisterClassObject(*entry.m_pClsid, factory.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
    if (FAILED(hr))
        return hr;
    registration.m_oCookies.push_back(cookie); // capacity reserved: cannot throw
    if (!registration.m_pFirstClass)
        registration.m_pFirstClass = factory.Query<IUnknown>();
    return S_OK;
}

// Every class of the table into the calling apartment; nothing stays registered on failure.
HRESULT RegisterAll(Registration& registration)
{
    registration.m_oCookies.reserve(MediaClasses().size());
    for (const MediaClass& entry : MediaClasses()) {
        const HRESULT hr = RegisterMediaClass(entry, registration);
        if (FAILED(hr)) {
            RevokeAll(registration.m_oCookies);
            return hr;
        }
    }
    registration.m_nCalls = 1;
    return S_OK;
}

} // namespace

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv)
{
    return GetMediaClassObject(rclsid, riid, ppv);
}

STDAPI DllCanUnloadNow()
{
    return MediaModule::Objects().Value() == 0 && MediaModule::Locks().Value() == 0 ? S_OK : S_FALSE;
}

STDAPI DllRegisterServer()
{
    return RegisterMediaServer();
}

STDAPI DllUnregisterServer()
{
    return UnregisterMediaServer();
}

ORBEL_MEDIA_API HRESULT ORBEL_MEDIA_CALL OrbelMediaRegisterClasses()
{
    return ComBoundary([&] {
        ApartmentKey apartment;
        if (const HRESULT hr = CurrentApartment(apartment); FAILED(hr))
            return hr;
        std::lock_guard<std::mutex> guard(g_oRegistrationLock);
        auto it = g_oRegistrations.find(apartment);
        if (it != g_oRegistrations.end()) {
            if (StillRegistered(it->second)) {
                ++it->second.m_nCalls;
                return S_FALSE;
            }
            // The apartment that registered has ended; its cookies name nothing of ours.
            g_oRegistrations.erase(it);
        }
        Registration registration;
        const HRESULT hr = RegisterAll(registration);
        if (FAILED(hr))
            return hr;
        g_oRegistrations.emplace(apartment, std::move(registration));
        return S_OK;
    });
}

ORBEL_MEDIA_API HRESULT ORBEL_MEDIA_CALL OrbelMediaRevokeClasses()
{
    return ComBoundary([&] {
        ApartmentKey apartment;
        if (FAILED(CurrentApartment(apartment)))
            return S_FALSE;
        std::lock_guard<std::mutex> guard(g_oRegistrationLock);
        auto it = g_oRegistrations.find(apartment);
        if (it == g_oRegistrations.end())
            return S_FALSE;
        if (!StillRegistered(it->second)) {
            g_oRegistrations.erase(it);
            return S_FALSE;
        }
        if (--it->second.m_nCalls > 0)
            return S_OK;
        const HRESULT hr = RevokeAll(it->second.m_oCookies);
        g_oRegistrations.erase(it);
        return hr;
    });
}

ORBEL_MEDIA_API HRESULT ORBEL_MEDIA_CALL OrbelMediaGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return GetMediaClassObject(rclsid, riid, ppv);
}

ORBEL_MEDIA_API LONG ORBEL_MEDIA_CALL OrbelMediaLiveFrames() { return MediaModule::Frames().Value(); }

ORBEL_MEDIA_API LONG ORBEL_MEDIA_CALL OrbelMediaLiveObjects() { return MediaModule::Objects().Value(); }

ORBEL_MEDIA_API void ORBEL_MEDIA_CALL OrbelMediaMemory(long long* pBytes, long long* pPeak)
{
    if (pBytes)
        *pBytes = MediaMemory().Bytes();
    if (pPeak)
        *pPeak = MediaMemory().Peak();
}

ORBEL_MEDIA_API void ORBEL_MEDIA_CALL OrbelMediaResetMemoryPeak() { MediaMemory().ResetPeak(); }
