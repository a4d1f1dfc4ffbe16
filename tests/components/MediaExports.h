// The COM entry points of the loaded media library, looked up by name in its module as
// COM looks them up (the same names exist in other modules of the process).
#pragma once

#include <orbel/Platform.h>

struct MediaExports {
    using GetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, LPVOID*);
    using CanUnloadNowFn = HRESULT(STDAPICALLTYPE*)();

    GetClassObjectFn m_pGetClassObject = nullptr;
    CanUnloadNowFn m_pCanUnloadNow = nullptr;

    // Both are null when the library or a name cannot be found.
    static const MediaExports& Get();
};
