// Loads the overlay server library the way a host does without a registry, and calls
// its exports. The library stays loaded for the rest of the process.
#pragma once

#include <orbel/Platform.h>

struct ServerLibrary {
    using GetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, LPVOID*);
    using CanUnloadNowFn = HRESULT(STDAPICALLTYPE*)();

    GetClassObjectFn pGetClassObject = nullptr;
    CanUnloadNowFn pCanUnloadNow = nullptr;

    // The overlay server; both entry points are null when it cannot be loaded.
    static const ServerLibrary& Overlay();
};
