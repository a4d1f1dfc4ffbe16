/*
 * Keeps registered class objects in one vector under one mutex, in order of registration. Register
 * adds an entry and hands out the cookie that Revoke later needs, from the same apartment. Find
 * walks the vector from the front, so the earliest match wins, and removals keep the order of the
 * remaining entries for that reason. RevokeApartment clears what an apartment has left behind.
 */
#include "ClassTable.h"

#include <algorithm>

CClassTable& CClassTable::Instance()
{
    static CClassTable table;
    return table;
}

HRESULT CClassTable::Register(REFCLSID clsid, IUnknown* classObject, DWORD context, ApartmentId apartment,
                              DWORD* cookie)
{
    if (!classObject || !cookie)
        return E_INVALIDARG;
    *cookie = 0;
    // Taken before the lock, since counting a reference calls into the class object.
    ComPtr<IUnknown> reference = ComPtr<IUnknown>::Retain(classObject);
    std::lock_guard<std::mutex> guard(m_oLock);
    // A cookie of 0 is never handed out; after a wrap, cookies still in use are skipped.
    DWORD next = m_nNextCookie;
    while (next == 0 || std::any_of(m_oEntries.begin(), m_oEntries.end(),
                                    [next](const Entry& entry) { return entry.nCookie == next; }))
        ++next;
    m_oEntries.push_back(Entry{next, clsid, context, apartment, std::move(reference)});
    // Moved on only after the entry is stored. After cookie 0xFFFFFFFF this wraps to 0, which the
    // loop above skips at the next registration.
    m_nNextCookie = next + 1;
    *cookie = next;
    return S_OK;
}

HRESULT CClassTable::Revoke(DWORD cookie, ApartmentId apartment)
{
    ComPtr<IUnknown> classObject;
    {
        std::lock_guard<std::mutex> guard(m_oLock);
        auto it = std::find_if(m_oEntries.begin(), m_oEntries.end(),
                               [cookie](const Entry& entry) { return entry.nCookie == cookie; });
        if (it == m_oEntries.end())
            return CO_E_OBJNOTREG;
        if (it->nApartment != apartment)
            return RPC_E_WRONG_THREAD;
        // Moved out first, so that erasing the entry does not release the class object under the
        // lock.
        classObject = std::move(it->pClassObject);
        m_oEntries.erase(it);
    }
    // Released outside the lock: the class object's destruction may call back into COM.
    classObject.Reset();
    return S_OK;
}

void CClassTable::RevokeApartment(ApartmentId apartment)
{
    std::vector<ComPtr<IUnknown>> classObjects;
    {
        std::lock_guard<std::mutex> guard(m_oLock);
        const auto kept = [apartment](const Entry& entry) { return entry.nApartment != apartment; };
        // Entries to keep come first, in their old order, and those to revoke form the tail from
        // `first` on.
        const auto first = std::stable_partition(m_oEntries.begin(), m_oEntries.end(), kept);
        try {
            for (auto it = first; it != m_oEntries.end(); ++it)
                classObjects.push_back(std::move(it->pClassObject));
        } catch (...) {
            // Out of memory: the references not yet moved go with their entries, under the lock.
        }
        m_oEntries.erase(first, m_oEntries.end());
    }
    classObjects.clear();
}

ComPtr<IUnknown> CClassTable::Find(REFCLSID clsid, DWORD context, ApartmentId apartment)
{
    std::lock_guard<std::mutex> guard(m_oLock);
    // One shared context bit is enough: an entry registered with 5 is found by a request for 4.
    for (const Entry& entry : m_oEntries)
        if (entry.nApartment == apartment && (entry.nContext & context) != 0 && IsEqualCLSID(entry.oClsid, clsid))
            return entry.pClassObject;
    return nullptr;
}
