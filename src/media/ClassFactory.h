// The class factory of our COM classes, and the creator functions it calls.
//
// A creator makes one object and hands out the interface riid of it in *ppv (null on
// failure); CreateComObject<T> is the creator of any ComObject class T with a default
// constructor. CClassFactory serves one creator; it refuses aggregation. A factory sits in
// the process's class table, where every thread reaches it: its count is atomic, and it
// keeps nothing else that changes.
//
// Module lock count: a factory counts itself in it for its whole life, and LockServer adds
// or removes one lock (the module's, not the factory's: a lock taken through one factory
// may be dropped through another). A module may unload when that count and its object
// count are zero.
#pragma once

#include "ComObject.h"
#include "ComPtr.h"
#include "Strict.h"

using ComCreator = HRESULT (*)(REFIID riid, void** ppv);

template <class T>
HRESULT CreateComObject(REFIID riid, void** ppv) noexcept
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    return ComBoundary([&] {
        // The creation reference is the ComPtr's; the caller keeps the one the query adds.
        ComPtr<T> object = ComPtr<T>::Attach(new T());
        return object->QueryInterface(riid, ppv);
    });
}

class CClassFactory final : public FreeThreadedComObject<IClassFactory> {
public:
    // lockCount is the module lock count and must outlive the factory.
    CClassFactory(ComCreator pCreate, ComCounter& lockCount) noexcept
        : FreeThreadedComObject(nullptr, &lockCount), m_pCreate(pCreate), m_pLockCount(&lockCount)
    {
    }

    // Makes a factory for pCreate and hands out its interface riid.
    static HRESULT Create(ComCreator pCreate, ComCounter& lockCount, REFIID riid, void** ppv) noexcept
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        return ComBoundary([&] {
            ComPtr<CClassFactory> factory = ComPtr<CClassFactory>::Attach(new CClassFactory(pCreate, lockCount));
            return factory->QueryInterface(riid, ppv);
        });
    }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) noexcept override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (pUnkOuter)
            return CLASS_E_NOAGGREGATION;
        return m_pCreate(riid, ppv);
    }

    HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) noexcept override
    {
        if (fLock)
            m_pLockCount->Increment();
        else
            m_pLockCount->Decrement();
        return S_OK;
    }

private:
    ComCreator m_pCreate;
    ComCounter* m_pLockCount;
};
