#include "MediaClasses.h"

#include "MediaModule.h"
#include "compose/CFrameCompositor.h"
#include "frame/CVideoFrame.h"

namespace {

// The converter, format and effects classes join this table as they come.
constexpr MediaClass kClasses[] = {
    {&CLSID_CVideoFrame, CreateComObject<CVideoFrame>},
    {&CLSID_CFrameCompositor, CreateComObject<CFrameCompositor>},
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
