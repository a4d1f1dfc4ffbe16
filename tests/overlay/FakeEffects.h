// A recording effects processor whose result is a frame the test chooses.
#pragma once

#include "RecordingFakes.h"
#include "media/Bstr.h"
#include "media/Variant.h"

#include <string>

struct EffectsRecord {
    std::u16string sLoaded;          // the last description loaded
    int nSources = 0;                // SetSource calls
    ComPtr<IUnknown> pResult;        // handed out by GetResult; null gives a non-frame
    int nLive = 0;
};

class FakeEffects final : public CountedFake<IImageEffects> {
public:
    explicit FakeEffects(EffectsRecord& record) : m_oRecord(record) { ++m_oRecord.nLive; }
    ~FakeEffects() { --m_oRecord.nLive; }

    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG count = CountedFake<IImageEffects>::Release();
        if (count == 0)
            delete this;
        return count;
    }
    HRESULT STDMETHODCALLTYPE LoadEffect(BSTR description, VARIANT_BOOL* pAccepted) override
    {
        m_oRecord.sLoaded = Bstr(std::u16string_view(reinterpret_cast<const char16_t*>(description),
                                                     SysStringLen(description)))
                                .View();
        *pAccepted = VARIANT_TRUE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetEffectTime(double) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetSource(LONG, VARIANT source) override
    {
        ++m_oRecord.nSources;
        return V_VT(&source) == VT_UNKNOWN ? S_OK : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE GetResult(LONG, VARIANT* pResult) override
    {
        V_VT(pResult) = VT_UNKNOWN;
        V_UNKNOWN(pResult) = nullptr;
        if (m_oRecord.pResult)
            m_oRecord.pResult.CopyTo(&V_UNKNOWN(pResult));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Process(VARIANT_BOOL* pMade) override
    {
        *pMade = VARIANT_TRUE;
        return S_OK;
    }

protected:
    bool Answers(REFIID riid) const override
    {
        return IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IImageEffects);
    }

private:
    EffectsRecord& m_oRecord;
};

class FakeEffectsClass : public CountedFake<IClassFactory> {
public:
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        if (m_bFailCreation)
            return E_OUTOFMEMORY;
        const auto instance = ComPtr<FakeEffects>::Retain(new FakeEffects(oRecord));
        return instance->QueryInterface(riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

    EffectsRecord oRecord;
    bool m_bFailCreation = false;

protected:
    bool Answers(REFIID riid) const override
    {
        return IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory);
    }
};
