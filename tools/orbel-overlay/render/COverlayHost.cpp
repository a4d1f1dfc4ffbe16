/*
 * Sets up COM with the media classes and creates the overlay through its library's class factory.
 * A CComSession has to exist on the thread before a COverlayHost and outlast it.
 */
#include "COverlayHost.h"

#include "ToolError.h"
#include "media/Bstr.h"
#include "xml/TextConversion.h"

#include <orbel/MediaLibrary.h>

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace {

using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);

GetClassObjectFn ServerEntry()
{
    // Loaded once, kept for the life of the process as a host keeps an in-process server.
    static void* const library = [] {
        void* handle = dlopen(OverlayLibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
        // A bare name makes the loader use its own search path when the copy beside the program
        // does not load.
        return handle ? handle : dlopen(ORBEL_OVERLAY_LIBRARY_NAME, RTLD_NOW | RTLD_LOCAL);
    }();
    // The static is set once, so a failed load is not retried; later calls throw again.
    if (!library)
        throw CToolError(OverlayLibraryPath(), "cannot load the overlay server library");
    auto entry = reinterpret_cast<GetClassObjectFn>(dlsym(library, "DllGetClassObject"));
    if (!entry)
        throw CToolError(OverlayLibraryPath(), "the overlay server library has no DllGetClassObject");
    return entry;
}

} // namespace

CComSession::CComSession()
{
    CoInitialize(nullptr);
    if (FAILED(OrbelMediaRegisterClasses())) {
        // A constructor that throws gets no destructor call, so COM is closed here.
        CoUninitialize();
        throw CToolError("media components", "cannot register the media classes");
    }
}

CComSession::~CComSession()
{
    OrbelMediaRevokeClasses();
    CoUninitialize();
}

std::string OverlayLibraryPath()
{
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string folder = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
    const size_t slash = folder.rfind('/');
    // A program at /opt/tool/bin/x gives /opt/tool/bin/../lib; if the link cannot be read, the
    // path starts from the current folder.
    folder = slash == std::string::npos ? "." : folder.substr(0, slash);
    return folder + "/../lib/" ORBEL_OVERLAY_LIBRARY_NAME;
}

COverlayHost::COverlayHost()
{
    ComPtr<IClassFactory> factory;
    // The second call runs only if the first succeeded, so factory is set when it is used.
    if (FAILED(ServerEntry()(CLSID_CVideoOverlay, IID_IClassFactory, factory.PutVoid())) ||
        FAILED(factory->CreateInstance(nullptr, IID_IVideoOverlay, m_pOverlay.PutVoid())))
        throw CToolError(OverlayLibraryPath(), "cannot create the overlay object");
}

bool COverlayHost::Configure(const std::string& sDocument)
{
    const Bstr document(XmlUtils::ToWide(sDocument));
    // Stricter than SUCCEEDED: another success code such as S_FALSE also counts as a refusal.
    return m_pOverlay->SetXML(document.Get()) == S_OK;
}
