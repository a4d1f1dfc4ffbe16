// The overlay as a host uses it: COM on this thread, the media classes in its class
// table, the server library loaded and asked for its class object, one overlay object.
// Everything here must stay on the thread that made it (the apartment's thread).
#pragma once

#include "media/ComPtr.h"

#include <orbel/Media.h>
#include <orbel/VideoOverlay.h>

#include <string>

// COM and the media classes for the life of the object.
class CComSession {
public:
    CComSession();
    ~CComSession();
    CComSession(const CComSession&) = delete;
    CComSession& operator=(const CComSession&) = delete;
};

class COverlayHost {
public:
    // Loads the server library from the folder of libraries beside the program and
    // creates the overlay. Throws CToolError when it cannot.
    COverlayHost();

    // SetXML with the document (UTF-8); false when the overlay does not take it.
    bool Configure(const std::string& sDocument);
    IVideoOverlay* Overlay() const noexcept { return m_pOverlay.Get(); }

private:
    ComPtr<IVideoOverlay> m_pOverlay;
};

// Where the program looks for the server library.
std::string OverlayLibraryPath();
