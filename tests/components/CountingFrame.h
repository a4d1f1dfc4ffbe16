// A frame that counts the references held to it: it forwards every operation to a real
// frame and answers IUnknown, IMediaData and IVideoFrame itself, so that a test can see
// exactly what a component adds and releases.
#pragma once

#include <orbel/Media.h>

#include <media/ComPtr.h>

// Stands between a component and a real frame so that a test can read how many references are
// held. Wrap makes the object and takes over the inner frame; QueryInterface, AddRef and Release
// work on the wrapper's own count, and the remaining interface calls go to m_pInner with their
// results passed back unchanged. Buffer and properties are therefore those of the inner frame,
// which is let go when the wrapper's last reference is released. The count is a plain number, so
// only one thread at a time may use the object.
class CCountingFrame final : public IVideoFrame {
public:
    // The wrapper holds one reference, the caller's.
    static ComPtr<CCountingFrame> Wrap(ComPtr<IVideoFrame> inner)
    {
        // The count already starts at 1, so the pointer is attached and not assigned. One more
        // AddRef would make References() start at 2, and the object would never be deleted.
        return ComPtr<CCountingFrame>::Attach(new CCountingFrame(std::move(inner)));
    }

    // Includes the test's own reference: 1 right after Wrap, 2 while a component holds one more.
    ULONG References() const noexcept { return m_nReferences; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) noexcept override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        // Other interfaces are refused and not asked of the inner frame: a pointer from there
        // would be counted by the inner object and escape this count.
        if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IMediaData) && !IsEqualIID(riid, IID_IVideoFrame))
            return E_NOINTERFACE;
        *ppv = static_cast<IVideoFrame*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() noexcept override { return ++m_nReferences; }
    ULONG STDMETHODCALLTYPE Release() noexcept override
    {
        // Kept in a local because the member no longer exists after delete this.
        const ULONG remaining = --m_nReferences;
        if (remaining == 0)
            delete this;
        return remaining;
    }

    // The copy comes from the inner frame, so references to it are not counted here.
    HRESULT STDMETHODCALLTYPE Duplicate(LONG mode, IUnknown** pp) noexcept override { return m_pInner->Duplicate(mode, pp); }
    HRESULT STDMETHODCALLTYPE AllocateBuffer(LONG n) noexcept override { return m_pInner->AllocateBuffer(n); }
    HRESULT STDMETHODCALLTYPE GetBuffer(BYTE** pp) noexcept override { return m_pInner->GetBuffer(pp); }
    HRESULT STDMETHODCALLTYPE GetBufferSize(LONG* p) noexcept override { return m_pInner->GetBufferSize(p); }
    HRESULT STDMETHODCALLTYPE GetPlane(LONG i, BYTE** pp) noexcept override { return m_pInner->GetPlane(i, pp); }
    HRESULT STDMETHODCALLTYPE SetPlane(LONG i, BYTE* p) noexcept override { return m_pInner->SetPlane(i, p); }
    HRESULT STDMETHODCALLTYPE SetStride(LONG i, LONG n) noexcept override { return m_pInner->SetStride(i, n); }
    HRESULT STDMETHODCALLTYPE GetColorSpace(LONG* p) noexcept override { return m_pInner->GetColorSpace(p); }
    HRESULT STDMETHODCALLTYPE SetColorSpace(LONG n) noexcept override { return m_pInner->SetColorSpace(n); }
    HRESULT STDMETHODCALLTYPE GetWidth(LONG* p) noexcept override { return m_pInner->GetWidth(p); }
    HRESULT STDMETHODCALLTYPE SetWidth(LONG n) noexcept override { return m_pInner->SetWidth(n); }
    HRESULT STDMETHODCALLTYPE GetHeight(LONG* p) noexcept override { return m_pInner->GetHeight(p); }
    HRESULT STDMETHODCALLTYPE SetHeight(LONG n) noexcept override { return m_pInner->SetHeight(n); }
    HRESULT STDMETHODCALLTYPE GetAspectRatioX(LONG* p) noexcept override { return m_pInner->GetAspectRatioX(p); }
    HRESULT STDMETHODCALLTYPE SetAspectRatioX(LONG n) noexcept override { return m_pInner->SetAspectRatioX(n); }
    HRESULT STDMETHODCALLTYPE GetAspectRatioY(LONG* p) noexcept override { return m_pInner->GetAspectRatioY(p); }
    HRESULT STDMETHODCALLTYPE SetAspectRatioY(LONG n) noexcept override { return m_pInner->SetAspectRatioY(n); }
    HRESULT STDMETHODCALLTYPE SetFrameFlags(LONG n) noexcept override { return m_pInner->SetFrameFlags(n); }
    HRESULT STDMETHODCALLTYPE GetFrameFlags(LONG* p) noexcept override { return m_pInner->GetFrameFlags(p); }
    HRESULT STDMETHODCALLTYPE GetStride(LONG i, LONG* p) noexcept override { return m_pInner->GetStride(i, p); }
    HRESULT STDMETHODCALLTYPE GetPlaneCount(LONG* p) noexcept override { return m_pInner->GetPlaneCount(p); }

private:
    explicit CCountingFrame(ComPtr<IVideoFrame> inner) noexcept : m_pInner(std::move(inner)) {}
    // Private, so that only Release can destroy the object and none can be made on the stack.
    ~CCountingFrame() = default;

    ComPtr<IVideoFrame> m_pInner;
    ULONG m_nReferences = 1;
};
