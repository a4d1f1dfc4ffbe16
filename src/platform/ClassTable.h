// The process's table of class objects registered with CoRegisterClassObject.
//
// Each entry belongs to the apartment that registered it and is found from that
// apartment only, as COM keeps registrations: a single-threaded apartment's for its
// thread, the multithreaded apartment's for every thread in it. Any thread may call the
// table; it holds its lock only while it reads or changes entries, never while a class
// object runs (a reference it hands out or lets go is counted outside the lock).
#pragma once

#include "media/ComPtr.h"

#include <cstdint>
#include <mutex>
#include <vector>

class CClassTable {
public:
    // Names an apartment for as long as the process runs; never 0, never reused.
    using ApartmentId = std::uint64_t;

    static CClassTable& Instance();

    // Holds one reference to the class object until revoked; *cookie names the entry.
    HRESULT Register(REFCLSID clsid, IUnknown* classObject, DWORD context, ApartmentId apartment, DWORD* cookie);
    // CO_E_OBJNOTREG for a cookie not in the table, RPC_E_WRONG_THREAD for an entry of
    // another apartment (left in place).
    HRESULT Revoke(DWORD cookie, ApartmentId apartment);
    // Every entry of the apartment, revoked as the apartment ends.
    void RevokeApartment(ApartmentId apartment);
    // The first class object that the apartment registered for clsid in one of the
    // contexts; null when there is none.
    ComPtr<IUnknown> Find(REFCLSID clsid, DWORD context, ApartmentId apartment);

private:
    struct Entry {
        DWORD nCookie;
        CLSID oClsid;
        DWORD nContext;
        ApartmentId nApartment;
        ComPtr<IUnknown> pClassObject;
    };

    std::mutex m_oLock;
    std::vector<Entry> m_oEntries;
    DWORD m_nNextCookie = 1;
};
