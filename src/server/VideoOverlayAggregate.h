// The aggregatable form of the overlay object: an inner object whose own IUnknown this
// is. Its QueryInterface answers IUnknown with itself and every other interface with the
// inner object's, whose AddRef, Release and QueryInterface go to the outer object; its
// own count decides the inner object's life. It holds no reference to the outer object.
#pragma once

#include "overlay/VideoOverlay.h"

class CVideoOverlayAggregate final : public IUnknown {
public:
    explicit CVideoOverlayAggregate(IUnknown* pOuter) : m_oInner(pOuter) {}
    CVideoOverlayAggregate(const CVideoOverlayAggregate&) = delete;
    CVideoOverlayAggregate& operator=(const CVideoOverlayAggregate&) = delete;
    virtual ~CVideoOverlayAggregate() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

private:
    ULONG m_nRefCount = 1;
    CVideoOverlay m_oInner;
};
