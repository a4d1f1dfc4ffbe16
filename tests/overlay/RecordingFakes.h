// Recording fakes of the media components, registered in the class table in place of
// the real ones, so that tests can see every call the overlay makes and every
// reference it holds.
#pragma once

#include "media/ComPtr.h"

#include <orbel/Media.h>

#include <vector>

// Counts references and queries; the test owns it on its stack.
template <class Interface>
class CountedFake : public Interface {
public:
    // Counts the query before anything can fail, so refused and null-output queries show up in
    // m_nQueries too. The output is cleared before Answers is asked, which leaves a refused caller
    // with null, and AddRef runs on success alone, so the caller owes one Release.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        ++m_nQueries;
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (!Answers(riid))
            return E_NOINTERFACE;
        *ppv = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }
    // The count starts at 0, not 1, because the test that owns the fake holds no counted
    // reference. After balanced use it is back at 0, which is what tests compare against.
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++m_nReferences); }
    // Never deletes: reaching 0 is normal for a fake on the stack. A fake made on the heap has to
    // override this, as FakeCompositor does.
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--m_nReferences); }

    LONG m_nReferences = 0;
    int m_nQueries = 0;
    bool m_bRefuseAll = false; // answers no interface at all

protected:
    virtual bool Answers(REFIID riid) const = 0;
};

// A frame without pixels. The calls that would hand out or change memory fail, the getters answer
// from fixed values, and the property setters succeed but only count the attempt.
class FakeFrame : public CountedFake<IVideoFrame> {
public:
    FakeFrame(LONG width, LONG height) : m_nWidth(width), m_nHeight(height) {}

    HRESULT STDMETHODCALLTYPE Duplicate(LONG, IUnknown**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE AllocateBuffer(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetBuffer(BYTE** pp) override { return Null(pp); }
    HRESULT STDMETHODCALLTYPE GetBufferSize(LONG* p) override { return Value(p, 0); }
    HRESULT STDMETHODCALLTYPE GetPlane(LONG, BYTE** pp) override { return Null(pp); }
    HRESULT STDMETHODCALLTYPE SetPlane(LONG, BYTE*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetStride(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetColorSpace(LONG* p) override { return Value(p, CSP_BGRA); }
    // The value is dropped, so GetColorSpace still gives CSP_BGRA afterwards. The same goes for
    // the other setters that end in Written().
    HRESULT STDMETHODCALLTYPE SetColorSpace(LONG) override { return Written(); }
    HRESULT STDMETHODCALLTYPE GetWidth(LONG* p) override { return Value(p, m_nWidth); }
    HRESULT STDMETHODCALLTYPE SetWidth(LONG) override { return Written(); }
    HRESULT STDMETHODCALLTYPE GetHeight(LONG* p) override { return Value(p, m_nHeight); }
    HRESULT STDMETHODCALLTYPE SetHeight(LONG) override { return Written(); }
    HRESULT STDMETHODCALLTYPE GetAspectRatioX(LONG* p) override { return Value(p, 1); }
    HRESULT STDMETHODCALLTYPE SetAspectRatioX(LONG) override { return Written(); }
    HRESULT STDMETHODCALLTYPE GetAspectRatioY(LONG* p) override { return Value(p, 1); }
    HRESULT STDMETHODCALLTYPE SetAspectRatioY(LONG) override { return Written(); }
    HRESULT STDMETHODCALLTYPE SetFrameFlags(LONG) override { return Written(); }
    HRESULT STDMETHODCALLTYPE GetFrameFlags(LONG* p) override { return Value(p, 0); }
    HRESULT STDMETHODCALLTYPE GetStride(LONG, LONG* p) override { return Value(p, 0); }
    HRESULT STDMETHODCALLTYPE GetPlaneCount(LONG* p) override { return Value(p, 1); }

    LONG m_nWidth;
    LONG m_nHeight;
    // Setters that reported success. Duplicate, AllocateBuffer, SetPlane and SetStride fail with
    // E_NOTIMPL and are not counted.
    int m_nWrites = 0;

protected:
    bool Answers(REFIID riid) const override
    {
        // The flag is tested here, not in QueryInterface, so a refused query is still counted.
        // While it is set, even IID_IUnknown is refused.
        return !m_bRefuseAll && (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IMediaData) ||
                                 IsEqualIID(riid, IID_IVideoFrame));
    }

private:
    static HRESULT Null(BYTE** pp)
    {
        if (pp)
            *pp = nullptr;
        return E_NOTIMPL;
    }
    static HRESULT Value(LONG* p, LONG value)
    {
        if (!p)
            return E_POINTER;
        *p = value;
        return S_OK;
    }
    HRESULT Written()
    {
        ++m_nWrites;
        return S_OK;
    }
};

// An IUnknown that offers no frame interface.
class FakeNotAFrame : public CountedFake<IUnknown> {
protected:
    bool Answers(REFIID riid) const override { return IsEqualIID(riid, IID_IUnknown); }
};

// One DrawOverlay call. The frame pointers are plain copies without a reference: compare them with
// known addresses, but do not call through them after the draw.
struct CompositorCall {
    IVideoFrame* pDestination;
    LONG nX;
    LONG nY;
    IVideoFrame* pOverlay;
    LONG nFlags;
    // The overlay frame's size at the call (it may not outlive the draw).
    LONG nOverlayWidth = 0;
    LONG nOverlayHeight = 0;
};

// Shared record of every compositor instance made by FakeCompositorClass.
struct CompositorRecord {
    int nCreated = 0;
    int nLive = 0;
    // Copied from nLive before the new instance is counted, so 0 means the previous compositor was
    // already gone when the latest one was made.
    int nLiveAtLastCreation = 0;
    // Returned by each DrawOverlay. The call is recorded first, so a failing draw appears in
    // oCalls as well.
    HRESULT hrDraw = S_OK;
    std::vector<CompositorCall> oCalls;
};

class FakeCompositor final : public CountedFake<IFrameCompositor> {
public:
    // Keeps a reference to the record, and the destructor writes to it, so the record has to
    // outlive each instance.
    explicit FakeCompositor(CompositorRecord& record) : m_oRecord(record) { ++m_oRecord.nLive; }
    ~FakeCompositor() { --m_oRecord.nLive; }

    // Instances come from new in CreateInstance, so the last Release deletes. The count is held in
    // a local because the members are gone by the time it is returned.
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG count = CountedFake<IFrameCompositor>::Release();
        if (count == 0)
            delete this;
        return count;
    }
    HRESULT STDMETHODCALLTYPE DrawOverlay(IVideoFrame* pDestination, LONG x, LONG y, IVideoFrame* pOverlay,
                                          LONG flags) override
    {
        // Zeros remain for a null overlay, which is recorded like any other call.
        LONG w = 0, h = 0;
        if (pOverlay) {
            pOverlay->GetWidth(&w);
            pOverlay->GetHeight(&h);
        }
        m_oRecord.oCalls.push_back({pDestination, x, y, pOverlay, flags, w, h});
        return m_oRecord.hrDraw;
    }

protected:
    bool Answers(REFIID riid) const override
    {
        return IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IFrameCompositor);
    }

private:
    CompositorRecord& m_oRecord;
};

// The compositor's class, registered under CLSID_CFrameCompositor for one test.
class FakeCompositorClass : public CountedFake<IClassFactory> {
public:
    FakeCompositorClass()
    {
        // Registers this very object, so creating the compositor by its CLSID ends up in
        // CreateInstance below. REGCLS_MULTIPLEUSE lets one registration serve any number of
        // creations.
        CoRegisterClassObject(CLSID_CFrameCompositor, this, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_nCookie);
    }
    // The registration has to end before the object does, or COM would keep a pointer to a
    // destroyed factory.
    ~FakeCompositorClass() { CoRevokeClassObject(m_nCookie); }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // Tested before the record is touched, so a failed creation leaves nCreated and nLive as
        // they were.
        if (m_bFailCreation)
            return E_OUTOFMEMORY;
        oRecord.nLiveAtLastCreation = oRecord.nLive;
        ++oRecord.nCreated;
        // The new object starts with no references, so one is held here across the query. If the
        // interface is refused, dropping it deletes the object; otherwise the caller's reference
        // keeps it alive.
        const auto instance = ComPtr<FakeCompositor>::Retain(new FakeCompositor(oRecord));
        return instance->QueryInterface(riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

    CompositorRecord oRecord;
    bool m_bFailCreation = false;

protected:
    bool Answers(REFIID riid) const override
    {
        return IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory);
    }

private:
    DWORD m_nCookie = 0;
};
