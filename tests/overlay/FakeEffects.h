// A recording effects processor whose result is a frame the test chooses. Every instance
// of the class shares one record; calls carry the instance's creation number, so that
// the processors of the two transitions (made first and second) can be told apart.
#pragma once

#include "RecordingFakes.h"
#include "media/Bstr.h"
#include "media/Variant.h"

#include <string>
#include <string_view>

struct EffectsCall {
    int nInstance;           // creation number of the processor called
    std::string sOperation;  // "SetEffectTime", "SetSource", "Process" or "GetResult"
    LONG nNumber = 0;        // input or output number
    double dTime = 0;        // effect time
    IUnknown* pSource = nullptr; // the input given (no reference is kept)
};

struct EffectsRecord {
    std::u16string sLoaded;          // the last description accepted
    int nSources = 0;                // SetSource calls
    ComPtr<IUnknown> pResult;        // handed out by GetResult; null gives a non-frame
    int nLive = 0;
    int nCreated = 0;
    bool bAcceptCompose = true;      // transition descriptions are accepted
    int nRefuseLoadOf = -1;          // this instance's LoadEffect flag comes back false
    VARIANT_BOOL bMade = VARIANT_TRUE; // Process's flag
    HRESULT hrSetSource = S_OK;
    int nFailingSource = 0;          // the SetSource call that makes nSources this fails (E_FAIL)
    HRESULT hrGetResult = S_OK;      // a failure leaves the variant untouched
    HRESULT hrSetEffectTime = S_OK;
    std::vector<std::u16string> oLoaded; // every description given, in order
    std::vector<EffectsCall> oCalls;

    // The calls of that operation, in order.
    std::vector<EffectsCall> CallsOf(std::string_view sOperation) const
    {
        std::vector<EffectsCall> calls;
        for (const EffectsCall& call : oCalls)
            if (call.sOperation == sOperation)
                calls.push_back(call);
        return calls;
    }
};

class FakeEffects final : public CountedFake<IImageEffects> {
public:
    explicit FakeEffects(EffectsRecord& record) : m_oRecord(record), m_nInstance(record.nCreated++)
    {
        ++m_oRecord.nLive;
    }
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
        const std::u16string text(reinterpret_cast<const char16_t*>(description), SysStringLen(description));
        m_oRecord.oLoaded.push_back(text);
        const bool compose = text.rfind(u"<VideoCompose ", 0) == 0;
        *pAccepted = (compose && !m_oRecord.bAcceptCompose) || m_oRecord.nRefuseLoadOf == m_nInstance ? VARIANT_FALSE
                                                                                                      : VARIANT_TRUE;
        if (*pAccepted == VARIANT_TRUE)
            m_oRecord.sLoaded = text;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetEffectTime(double time) override
    {
        m_oRecord.oCalls.push_back({m_nInstance, "SetEffectTime", 0, time});
        return m_oRecord.hrSetEffectTime;
    }
    HRESULT STDMETHODCALLTYPE SetSource(LONG input, VARIANT source) override
    {
        ++m_oRecord.nSources;
        m_oRecord.oCalls.push_back(
            {m_nInstance, "SetSource", input, 0, V_VT(&source) == VT_UNKNOWN ? V_UNKNOWN(&source) : nullptr});
        if (FAILED(m_oRecord.hrSetSource))
            return m_oRecord.hrSetSource;
        if (m_oRecord.nSources == m_oRecord.nFailingSource)
            return E_FAIL;
        return V_VT(&source) == VT_UNKNOWN ? S_OK : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE GetResult(LONG output, VARIANT* pResult) override
    {
        m_oRecord.oCalls.push_back({m_nInstance, "GetResult", output});
        if (FAILED(m_oRecord.hrGetResult))
            return m_oRecord.hrGetResult;
        V_VT(pResult) = VT_UNKNOWN;
        V_UNKNOWN(pResult) = nullptr;
        if (m_oRecord.pResult)
            m_oRecord.pResult.CopyTo(&V_UNKNOWN(pResult));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Process(VARIANT_BOOL* pMade) override
    {
        m_oRecord.oCalls.push_back({m_nInstance, "Process"});
        *pMade = m_oRecord.bMade;
        return S_OK;
    }

protected:
    bool Answers(REFIID riid) const override
    {
        return IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IImageEffects);
    }

private:
    EffectsRecord& m_oRecord;
    const int m_nInstance;
};

class FakeEffectsClass : public CountedFake<IClassFactory> {
public:
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        if (m_bFailCreation || m_nFailCreationOf == oRecord.nCreated) {
            ++oRecord.nCreated;
            return E_OUTOFMEMORY;
        }
        const auto instance = ComPtr<FakeEffects>::Retain(new FakeEffects(oRecord));
        return instance->QueryInterface(riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

    EffectsRecord oRecord;
    bool m_bFailCreation = false;
    int m_nFailCreationOf = -1; // this creation (counted from 0) fails

protected:
    bool Answers(REFIID riid) const override
    {
        return IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory);
    }
};
