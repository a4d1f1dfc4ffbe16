// Entry points of the media component library for hosts that use it without a registry.
#pragma once

#include <orbel/Media.h>

#if defined(_WIN32)
#  define ORBEL_MEDIA_CALL __stdcall
#  if defined(ORBEL_MEDIA_BUILD)
#    define ORBEL_MEDIA_API extern "C" __declspec(dllexport)
#  else
#    define ORBEL_MEDIA_API extern "C" __declspec(dllimport)
#  endif
#else
#  define ORBEL_MEDIA_CALL
#  define ORBEL_MEDIA_API extern "C" __attribute__((visibility("default")))
#endif

// Registers every media class in the calling thread's class table (CoRegisterClassObject),
// so that CoCreateInstance finds them. Registering again while registered does nothing.
ORBEL_MEDIA_API HRESULT ORBEL_MEDIA_CALL OrbelMediaRegisterClasses();
// Revokes what OrbelMediaRegisterClasses registered.
ORBEL_MEDIA_API HRESULT ORBEL_MEDIA_CALL OrbelMediaRevokeClasses();
// The class factory of one media class, as DllGetClassObject gives it.
ORBEL_MEDIA_API HRESULT ORBEL_MEDIA_CALL OrbelMediaGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv);
// Live instances, for tests that prove nothing leaks: frames, and all media objects.
ORBEL_MEDIA_API LONG ORBEL_MEDIA_CALL OrbelMediaLiveFrames();
ORBEL_MEDIA_API LONG ORBEL_MEDIA_CALL OrbelMediaLiveObjects();
