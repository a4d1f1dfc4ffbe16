// The exported entry points of the media library.
#include <orbel/MediaLibrary.h>

#include "MediaClasses.h"
#include "MediaMemory.h"
#include "MediaModule.h"

#include <media/ComPtr.h>
#include <media/Strict.h>

#include <vector>

namespace {

// What OrbelMediaRegisterClasses registered: one cookie per class of the table. Used by
// the registering thread only.
struct Registration {
    bool m_bRegistered = false;
    std::vector<DWORD> m_oCookies;
};

Registration g_oRegistration;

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

HRESULT RegisterMediaClass(const MediaClass& entry, std::vector<DWORD>& cookies) noexcept
{
    ComPtr<IClassFactory> factory;
    HRESULT hr = GetMediaClassObject(*entry.m_pClsid, IID_IClassFactory, factory.PutVoid());
    if (FAILED(hr))
        return hr;
    DWORD cookie = 0;
    hr = CoRegisterClassObject(*entry.m_pClsid, factory.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
    if (SUCCEEDED(hr))
        cookies.push_back(cookie); // capacity reserved: cannot throw
    return hr;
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

ORBEL_MEDIA_API HRESULT ORBEL_MEDIA_CALL OrbelMediaRegisterClasses()
{
    return ComBoundary([&] {
        if (g_oRegistration.m_bRegistered)
            return S_FALSE;
        std::vector<DWORD> cookies;
        cookies.reserve(MediaClasses().size());
        for (const MediaClass& entry : MediaClasses()) {
            const HRESULT hr = RegisterMediaClass(entry, cookies);
            if (FAILED(hr)) {
                RevokeAll(cookies);
                return hr;
            }
        }
        g_oRegistration.m_oCookies = std::move(cookies);
        g_oRegistration.m_bRegistered = true;
        return S_OK;
    });
}

ORBEL_MEDIA_API HRESULT ORBEL_MEDIA_CALL OrbelMediaRevokeClasses()
{
    if (!g_oRegistration.m_bRegistered)
        return S_FALSE;
    g_oRegistration.m_bRegistered = false;
    return RevokeAll(g_oRegistration.m_oCookies);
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
