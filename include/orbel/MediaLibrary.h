// Entry points of the media component library for hosts that use it without a registry.
// The library also exports DllGetClassObject, DllCanUnloadNow, DllRegisterServer and
// DllUnregisterServer under those plain names; once registered, CoCreateInstance finds
// the media classes on any thread without the calls below.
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

// Registers every media class in the calling thread's apartment (CoRegisterClassObject,
// CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE), so that CoCreateInstance from that apartment
// finds them: a thread of a single-threaded apartment registers for itself, a thread of
// the multithreaded apartment for every thread in it. Each apartment that draws calls it
// once (any thread, any number of apartments, at the same time). Calls are counted per
// apartment: S_OK registers; a further call while registered registers nothing, returns
// S_FALSE and is counted too. On a failure nothing stays registered by that call;
// CO_E_NOTINITIALIZED on a thread that has not called CoInitialize(Ex).
ORBEL_MEDIA_API HRESULT ORBEL_MEDIA_CALL OrbelMediaRegisterClasses();
// Matches one OrbelMediaRegisterClasses of the calling thread's apartment; the last one
// revokes what it registered. S_FALSE when the apartment has nothing registered. Revoke
// before the apartment ends (the thread's last CoUninitialize): an apartment that ends
// takes its registrations with it, and a later registration starts afresh.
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
