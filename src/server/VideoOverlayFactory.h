// The class factory of the overlay class: one instance, made on the first request and
// kept for the module's life. Its reference count is atomic, since class objects are
// reached from any thread; while a client holds a reference to it, it locks the module.
#pragma once

#include <orbel/Platform.h>

#include <atomic>

class CVideoOverlayFactory final : public IClassFactory {
public:
    // The factory's interface riid, made under the module's lock on the first request.
    static HRESULT GetClassObject(REFIID riid, void** ppv) noexcept;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // A plain object without an outer one; with one (only for IUnknown), the aggregatable
    // form, whose own IUnknown is handed out.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) override;

private:
    std::atomic<ULONG> m_nClientReferences{0};
};
