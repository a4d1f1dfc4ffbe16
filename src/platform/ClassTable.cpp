#include "ClassTable.h"

#include <algorithm>

CClassTable& CClassTable::Instance()
{
    static CClassTable table;
    return table;
}

HRESULT CClassTable::Register(REFCLSID clsid, IUnknown* classObject, DWORD context, DWORD* cookie)
{
    if (!classObject || !cookie)
        return E_INVALIDARG;
    *cookie = 0;
    std::lock_guard<std::mutex> guard(m_oLock);
    m_oEntries.push_back(Entry{m_nNextCookie, clsid, context, ComPtr<IUnknown>::Retain(classObject)});
    *cookie = m_nNextCookie++;
    return S_OK;
}

HRESULT CClassTable::Revoke(DWORD cookie)
{
    ComPtr<IUnknown> classObject;
    {
        std::lock_guard<std::mutex> guard(m_oLock);
        auto it = std::find_if(m_oEntries.begin(), m_oEntries.end(),
                               [cookie](const Entry& entry) { return entry.nCookie == cookie; });
        if (it == m_oEntries.end())
            return CO_E_OBJNOTREG;
        classObject = std::move(it->pClassObject);
        m_oEntries.erase(it);
    }
    // Released outside the lock: the class object's destruction may call back into COM.
    classObject.Reset();
    return S_OK;
}

ComPtr<IUnknown> CClassTable::Find(REFCLSID clsid, DWORD context)
{
    std::lock_guard<std::mutex> guard(m_oLock);
    for (const Entry& entry : m_oEntries)
        if ((entry.nContext & context) != 0 && IsEqualCLSID(entry.oClsid, clsid))
            return entry.pClassObject;
    return nullptr;
}
