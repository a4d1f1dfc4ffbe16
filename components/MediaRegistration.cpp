/*
 * Builds the complete list of registry entries for the media classes first, then applies it in one
 * call, for registration and removal alike. Both directions walk the shared class table and look
 * up each class's names in a second table kept here, so a new class needs a row in both.
 */
#include "MediaRegistration.h"

#include "MediaClasses.h"

#include <media/Strict.h>
#include <orbel/Media.h>
#include <server/RegistryScript.h>
#include <server/ThreadLocaleScope.h>

namespace {

using namespace RegistryScript;

// Any thread may use a media object; the classes guard their own state.
constexpr const OLECHAR* kThreadingModel = OLESTR("Both");

struct CMediaClassName {
    const CLSID* m_pClsid;
    const OLECHAR* m_pszName; // the class name without its C
};

// Matched by class identifier, so the order need not follow that of the class table.
constexpr CMediaClassName kNames[] = {
    {&CLSID_CVideoFrame, OLESTR("VideoFrame")},
    {&CLSID_CFrameCompositor, OLESTR("FrameCompositor")},
    {&CLSID_CVideoFormat, OLESTR("VideoFormat")},
    {&CLSID_CFrameConverter, OLESTR("FrameConverter")},
    {&CLSID_CImageEffects, OLESTR("ImageEffects")},
};

// False for a class without a name here.
bool NamesOf(REFCLSID clsid, CClassNames& names)
{
    for (const CMediaClassName& entry : kNames) {
        if (IsEqualCLSID(clsid, *entry.m_pClsid)) {
            const OleString independent = OleString(OLESTR("OrbelMedia.")) + entry.m_pszName;
            // For VideoFrame the three names are "OrbelMedia.VideoFrame.1",
            // "OrbelMedia.VideoFrame" and "CVideoFrame Object".
            names = {independent + OLESTR(".1"), independent, OLESTR("C") + OleString(entry.m_pszName) + OLESTR(" Object")};
            return true;
        }
    }
    return false;
}

} // namespace

HRESULT RegisterMediaServer()
{
    return ComBoundary([] {
        const CThreadLocaleScope locale;
        const OleString path = ServerModulePath();
        // The path goes into every class's server entry, so without it there is nothing useful to
        // register.
        if (path.empty())
            return E_UNEXPECTED;
        std::vector<CRegistryEntry> script;
        for (const MediaClass& entry : MediaClasses()) {
            CClassNames names;
            if (!NamesOf(*entry.m_pClsid, names))
                return E_UNEXPECTED;
            Append(script, ProgIdEntries(names, *entry.m_pClsid));
            Append(script, ClassKeyEntries(names, *entry.m_pClsid));
            Append(script, InprocServerEntries(*entry.m_pClsid, path, kThreadingModel));
        }
        return ApplyAll(script);
    });
}

HRESULT UnregisterMediaServer()
{
    return ComBoundary([] {
        const CThreadLocaleScope locale;
        std::vector<CRegistryEntry> script;
        for (const MediaClass& entry : MediaClasses()) {
            CClassNames names;
            // A class without names is skipped rather than failing the call, unlike in
            // registration, so the others are still removed.
            if (NamesOf(*entry.m_pClsid, names))
                Append(script, ClassRemovals(names, *entry.m_pClsid));
        }
        return ApplyAll(script);
    });
}
