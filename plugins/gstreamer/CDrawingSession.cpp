/*
 * Sets up COM, the media classes and the server library's class factory in that order. The
 * constructor stops at the first step that fails and leaves a problem text, and two flags record
 * what the destructor has to undo. NewOverlay then makes objects from the factory.
 */
#include "CDrawingSession.h"

#include <orbel/MediaLibrary.h>

#include <dlfcn.h>

namespace {

using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);

// Loaded once and kept for the life of the process, as a host keeps an in-process server.
GetClassObjectFn ServerEntry()
{
    // A failed load stays null for the process's life, so later sessions fail without trying
    // again.
    static void* const library = dlopen(OverlayLibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    return library ? reinterpret_cast<GetClassObjectFn>(dlsym(library, "DllGetClassObject")) : nullptr;
}

} // namespace

std::string OverlayLibraryPath()
{
    Dl_info info {};
    std::string folder = ".";
    if (dladdr(reinterpret_cast<void*>(&OverlayLibraryPath), &info) && info.dli_fname) {
        const std::string self = info.dli_fname;
        const size_t slash = self.rfind('/');
        if (slash != std::string::npos)
            folder = self.substr(0, slash);
    }
    // A plugin at /usr/lib/gstreamer-1.0/libx.so gives /usr/lib/gstreamer-1.0/../ and the library
    // name.
    return folder + "/../" ORBEL_OVERLAY_LIBRARY_NAME;
}

CDrawingSession::CDrawingSession()
{
    // S_FALSE, for a thread already initialised, counts as success and needs its own
    // CoUninitialize.
    m_bCom = SUCCEEDED(CoInitialize(nullptr));
    if (!m_bCom) {
        m_sProblem = "cannot initialise COM on the drawing thread";
        return;
    }
    m_bClasses = SUCCEEDED(OrbelMediaRegisterClasses());
    if (!m_bClasses) {
        m_sProblem = "cannot register the media classes";
        return;
    }
    const GetClassObjectFn entry = ServerEntry();
    if (!entry) {
        m_sProblem = OverlayLibraryPath() + ": cannot load the overlay server library";
        return;
    }
    if (FAILED(entry(CLSID_CVideoOverlay, IID_IClassFactory, m_pFactory.PutVoid())))
        m_sProblem = OverlayLibraryPath() + ": no class object for the overlay";
}

CDrawingSession::~CDrawingSession()
{
    // Released by hand, because members are destroyed only after this body, when COM may already
    // have ended on the thread.
    m_pFactory = nullptr;
    if (m_bClasses)
        OrbelMediaRevokeClasses();
    if (m_bCom)
        CoUninitialize();
}

void CDrawingSession::Abandon() noexcept
{
    m_bClasses = false;
    m_bCom = false;
}

ComPtr<IVideoOverlay> CDrawingSession::NewOverlay() const
{
    ComPtr<IVideoOverlay> overlay;
    if (!m_pFactory || FAILED(m_pFactory->CreateInstance(nullptr, IID_IVideoOverlay, overlay.PutVoid())))
        return {};
    return overlay;
}
