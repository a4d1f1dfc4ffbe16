#include "MediaClasses.h"

#include "MediaModule.h"
#include "compose/CFrameCompositor.h"
#include "convert/CFrameConverter.h"
#include "convert/CVideoFormat.h"
#include "effects/CImageEffects.h"
#include "frame/CVideoFrame.h"

namespace {

// Every class of the library: what DllGetClassObject serves and registration registers.
constexpr MediaClass kClasses[] = {
    {&CLSID_CVideoFrame, CreateComObject<CVideoFrame>},
    {&CLSID_CFrameCompositor, CreateComObject<CFrameCompositor>},
    {&CLSID_CVideoFormat, CreateComObject<CVideoFormat>},
    {&CLSID_CFrameConverter, CreateComObject<CFrameConverter>},
    {&CLSID_CImageEffects, CreateComObject<CImageEffects>},
};

} // namespace

std::span<const MediaClass> MediaClasses() noexcept { return kClasses; }

HRESULT GetMediaClassObject(REFCLSID rclsid, REFIID riid, void** ppv) noexcept
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    for (const MediaClass& entry : kClasses)
        if (IsEqualCLSID(rclsid, *entry.m_pClsid))
            return CClassFactory::Create(entry.m_pCreate, MediaModule::Locks(), riid, ppv);
    return CLASS_E_CLASSNOTAVAILABLE;
}
