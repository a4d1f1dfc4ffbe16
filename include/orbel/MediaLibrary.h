// Entry points of the media component library for hosts that use it without a registry.
// The library also exports DllGetClassObject and DllCanUnloadNow under those plain names.
#pragma once

#include <orbel/Media.h>

// The entry points below use the C calling convention on every platform, so that their
// exported names are the plain ones (no stdcall decoration on 32-bit Windows).
#define ORBEL_MEDIA_CALL
#if defined(_WIN32)
#  if defined(ORBEL_MEDIA_BUILD)
#    define ORBEL_MEDIA_API extern "C" __declspec(dllexport)
#  else
#    define ORBEL_MEDIA_API extern "C" __declspec(dllimport)
#  endif
#else
#  define ORBEL_MEDIA_API extern "C" __attribute__((visibility("default")))
#endif

// Registers every media class in the calling thread's class table (CoRegisterClassObject,
// CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE), so that CoCreateInstance finds them.
// Registering again while registered does nothing and returns S_FALSE. On a failure
// nothing stays registered.
ORBEL_MEDIA_API HRESULT ORBEL_MEDIA_CALL OrbelMediaRegisterClasses();
// Revokes what OrbelMediaRegisterClasses registered; S_FALSE when nothing was. Call it
// from the thread that registered.
ORBEL_MEDIA_API HRESULT ORBEL_MEDIA_CALL OrbelMediaRevokeClasses();
// The class factory of one media class, as DllGetClassObject gives it.
ORBEL_MEDIA_API HRESULT ORBEL_MEDIA_CALL OrbelMediaGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv);
// Live instances, for tests that prove nothing leaks: frames, and all media objects
// (class factories are not counted).
ORBEL_MEDIA_API LONG ORBEL_MEDIA_CALL OrbelMediaLiveFrames();
ORBEL_MEDIA_API LONG ORBEL_MEDIA_CALL OrbelMediaLiveObjects();
// For tests that hold work to a memory budget: the bytes the library has in use now in
// frame buffers (not the spares it keeps for reuse, at most 160 MiB) and in the
// converters' and processors' working pictures, and the most it had in use since the
// last OrbelMediaResetMemoryPeak. Null pointers are skipped.
ORBEL_MEDIA_API void ORBEL_MEDIA_CALL OrbelMediaMemory(long long* pBytes, long long* pPeak);
ORBEL_MEDIA_API void ORBEL_MEDIA_CALL OrbelMediaResetMemoryPeak();
