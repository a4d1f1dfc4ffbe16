// Recording fakes of the scale stage's converter and format description: one record of
// every call they receive, in order, and of the instances alive.
#pragma once

#include "RecordingFakes.h"

#include <string>
#include <vector>

struct ScalingRecord {
    std::vector<std::string> oCalls; // "SetWidth 68", "Convert", … in call order
    int nLive = 0;                   // converters and descriptions alive
    HRESULT hrDefaults = S_OK;
    HRESULT hrSetFormat = S_OK;
    // Handed back by Convert in place of the entry value; null makes Convert fail and
    // leave the result variable as it found it.
    IUnknown* pResult = nullptr;
    IUnknown* pSource = nullptr; // the source of the last Convert
    IUnknown* pEntry = nullptr;  // the result variable's value on entry to it
};

template <class Interface>
class ScalingFake : public CountedFake<Interface> {
public:
    explicit ScalingFake(ScalingRecord& record) : m_oRecord(record) { ++m_oRecord.nLive; }
    virtual ~ScalingFake() { --m_oRecord.nLive; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG count = CountedFake<Interface>::Release();
        if (count == 0)
            delete this;
        return count;
    }

protected:
    HRESULT Record(const char* name, LONG value)
    {
        m_oRecord.oCalls.push_back(std::string(name) + " " + std::to_string(value));
        return S_OK;
    }
    bool Answers(REFIID riid) const override
    {
        return IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, InterfaceId<Interface>::Get()) ||
               (IsEqualIID(riid, IID_IMediaFormat) && IsEqualIID(InterfaceId<Interface>::Get(), IID_IVideoFormat));
    }

    ScalingRecord& m_oRecord;
};

class FakeVideoFormat final : public ScalingFake<IVideoFormat> {
public:
    using ScalingFake::ScalingFake;
    HRESULT STDMETHODCALLTYPE SetDefaults() override
    {
        m_oRecord.oCalls.push_back("SetDefaults");
        return m_oRecord.hrDefaults;
    }
    HRESULT STDMETHODCALLTYPE SetWidth(LONG v) override { return Record("SetWidth", v); }
    HRESULT STDMETHODCALLTYPE SetHeight(LONG v) override { return Record("SetHeight", v); }
    HRESULT STDMETHODCALLTYPE SetColorSpace(LONG v) override { return Record("SetColorSpace", v); }
    HRESULT STDMETHODCALLTYPE SetAspectRatioX(LONG v) override { return Record("SetAspectRatioX", v); }
    HRESULT STDMETHODCALLTYPE SetAspectRatioY(LONG v) override { return Record("SetAspectRatioY", v); }
    HRESULT STDMETHODCALLTYPE GetWidth(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetHeight(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetColorSpace(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetAspectRatioX(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetAspectRatioY(LONG*) override { return E_NOTIMPL; }
};

class FakeFrameConverter final : public ScalingFake<IFrameConverter> {
public:
    using ScalingFake::ScalingFake;
    HRESULT STDMETHODCALLTYPE SetFormat(IVideoFormat*) override
    {
        m_oRecord.oCalls.push_back("SetFormat");
        return m_oRecord.hrSetFormat;
    }
    // As the real converter's contract says: the entry value is released only when
    // another object is handed back.
    HRESULT STDMETHODCALLTYPE Convert(IUnknown* pSource, IUnknown** ppResult) override
    {
        m_oRecord.oCalls.push_back("Convert");
        m_oRecord.pSource = pSource;
        m_oRecord.pEntry = *ppResult;
        if (!m_oRecord.pResult)
            return E_INVALIDARG;
        ComPtr<IUnknown> entry = ComPtr<IUnknown>::Attach(*ppResult);
        return ComPtr<IUnknown>::Retain(m_oRecord.pResult).CopyTo(ppResult);
    }
};

// The class of one fake, registered under its identifier for the life of the object.
template <class Fake>
class ScalingFakeClass : public CountedFake<IClassFactory> {
public:
    ScalingFakeClass(REFCLSID clsid, ScalingRecord& record) : m_oRecord(record)
    {
        CoRegisterClassObject(clsid, this, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_nCookie);
    }
    ~ScalingFakeClass() { CoRevokeClassObject(m_nCookie); }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        if (m_bFailCreation)
            return E_OUTOFMEMORY;
        return ComPtr<Fake>::Retain(new Fake(m_oRecord))->QueryInterface(riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

    bool m_bFailCreation = false;

protected:
    bool Answers(REFIID riid) const override
    {
        return IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory);
    }

private:
    ScalingRecord& m_oRecord;
    DWORD m_nCookie = 0;
};
