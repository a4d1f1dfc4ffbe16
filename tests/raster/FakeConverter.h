// A converter class that can refuse creation or hand the source back as its result.
#pragma once

#include "overlay/RecordingFakes.h"

class FakeConverter final : public CountedFake<IFrameConverter> {
public:
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG count = CountedFake<IFrameConverter>::Release();
        if (count == 0)
            delete this;
        return count;
    }
    HRESULT STDMETHODCALLTYPE SetFormat(IVideoFormat*) override { return S_OK; }
    // Hands back the source itself, as a converter may when nothing needs converting.
    HRESULT STDMETHODCALLTYPE Convert(IUnknown* pSource, IUnknown** ppResult) override
    {
        return ComPtr<IUnknown>::Retain(pSource).CopyTo(ppResult);
    }

protected:
    bool Answers(REFIID riid) const override
    {
        return IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IFrameConverter);
    }
};

class FakeConverterClass : public CountedFake<IClassFactory> {
public:
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        *ppv = nullptr;
        ++m_nAttempts;
        if (m_bFailCreation)
            return E_OUTOFMEMORY;
        return ComPtr<FakeConverter>::Retain(new FakeConverter).Get()->QueryInterface(riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

    int m_nAttempts = 0;
    bool m_bFailCreation = false;

protected:
    bool Answers(REFIID riid) const override
    {
        return IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory);
    }
};
