// A real media class that can be told to refuse new instances, for the failures of
// creation in the middle of a scene.
#pragma once

#include "RecordingFakes.h"
#include "support/ScopedClass.h"

class SwitchableClass : public CountedFake<IClassFactory> {
public:
    explicit SwitchableClass(REFCLSID clsid) : m_pReal(ScopedClass::MediaClass(clsid).Query<IClassFactory>()) {}

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (m_bRefuse || !m_pReal)
            return E_OUTOFMEMORY;
        return m_pReal->CreateInstance(outer, riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

    bool m_bRefuse = false;

protected:
    bool Answers(REFIID riid) const override
    {
        return IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory);
    }

private:
    ComPtr<IClassFactory> m_pReal;
};
