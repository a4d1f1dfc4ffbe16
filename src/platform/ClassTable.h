// The process's table of class objects registered with CoRegisterClassObject.
#pragma once

#include "media/ComPtr.h"

#include <mutex>
#include <vector>

class CClassTable {
public:
    static CClassTable& Instance();

    // Holds one reference to the class object until revoked; *cookie names the entry.
    HRESULT Register(REFCLSID clsid, IUnknown* classObject, DWORD context, DWORD* cookie);
    HRESULT Revoke(DWORD cookie);
    // The first class object registered for clsid in one of the contexts; null when
    // there is none.
    ComPtr<IUnknown> Find(REFCLSID clsid, DWORD context);

private:
    struct Entry {
        DWORD nCookie;
        CLSID oClsid;
        DWORD nContext;
        ComPtr<IUnknown> pClassObject;
    };

    std::mutex m_oLock;
    std::vector<Entry> m_oEntries;
    DWORD m_nNextCookie = 1;
};
