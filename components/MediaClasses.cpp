/*
 * Serves class factories for the media classes from one constant table that pairs each class
 * identifier with a creator. A lookup yields a factory holding the matching creator, which passes
 * a fault point before it makes the instance. The table is also handed out as a span, so other
 * code can walk the same classes.
 */
#include "MediaClasses.h"

#include "MediaFaults.h"
#include "MediaModule.h"
#include "compose/CFrameCompositor.h"
#include "convert/CFrameConverter.h"
#include "convert/CVideoFormat.h"
#include "effects/CImageEffects.h"
#include "frame/CVideoFrame.h"

namespace {

// CreateComObject<T> behind the creation's fault point.
template <class T>
HRESULT CreateMediaObject(REFIID riid, void** ppv) noexcept
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // The output is already null here, so a planned failure leaves the caller no stale pointer.
    if (const HRESULT hr = MediaFaultPoint(MediaFault::Creation); FAILED(hr))
        return hr;
    return CreateComObject<T>(riid, ppv);
}

// Every class of the library: what DllGetClassObject serves and registration registers.
constexpr MediaClass kClasses[] = {
    {&CLSID_CVideoFrame, CreateMediaObject<CVideoFrame>},
    {&CLSID_CFrameCompositor, CreateMediaObject<CFrameCompositor>},
    {&CLSID_CVideoFormat, CreateMediaObject<CVideoFormat>},
    {&CLSID_CFrameConverter, CreateMediaObject<CFrameConverter>},
    {&CLSID_CImageEffects, CreateMediaObject<CImageEffects>},
};

} // namespace

std::span<const MediaClass> MediaClasses() noexcept { return kClasses; }

HRESULT GetMediaClassObject(REFCLSID rclsid, REFIID riid, void** ppv) noexcept
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // Here riid names the interface of the factory, not of the instances it makes later.
    for (const MediaClass& entry : kClasses)
        if (IsEqualCLSID(rclsid, *entry.m_pClsid))
            return CClassFactory::Create(entry.m_pCreate, MediaModule::Locks(), riid, ppv);
    return CLASS_E_CLASSNOTAVAILABLE;
}
