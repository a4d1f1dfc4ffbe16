// Loads a server library (the overlay server, the media library) the way a host does
// without a registry, and calls its exports. The library stays loaded for the rest of the
// process.
#pragma once

#include <orbel/Platform.h>

#include <string>

struct ServerLibrary {
    using GetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, LPVOID*);
    using CanUnloadNowFn = HRESULT(STDAPICALLTYPE*)();
    using RegisterFn = HRESULT(STDAPICALLTYPE*)();

    GetClassObjectFn pGetClassObject = nullptr;
    CanUnloadNowFn pCanUnloadNow = nullptr;
    RegisterFn pRegisterServer = nullptr;
    RegisterFn pUnregisterServer = nullptr;
    // The library file's full path.
    std::basic_string<OLECHAR> sPath;

    // The overlay server; every entry point is null when it cannot be loaded.
    static const ServerLibrary& Overlay();
    // The media library, likewise.
    static const ServerLibrary& Media();

private:
    static ServerLibrary Load(const char* file);
};
