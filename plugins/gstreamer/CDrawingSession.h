// What one drawing thread needs to use the overlay as a host does: COM initialised on
// the thread, the media classes registered in its apartment and the server library's
// class object. Made, used and destroyed on that one thread.
#pragma once

#include "ComPtr.h"

#include <orbel/VideoOverlay.h>

#include <string>

class CDrawingSession {
public:
    // Never throws; Ready() tells whether the session can make overlays, Problem() why not.
    CDrawingSession();
    ~CDrawingSession();
    CDrawingSession(const CDrawingSession&) = delete;
    CDrawingSession& operator=(const CDrawingSession&) = delete;

    bool Ready() const noexcept { return m_pFactory != nullptr; }
    const std::string& Problem() const noexcept { return m_sProblem; }
    // A new overlay object, or null.
    ComPtr<IVideoOverlay> NewOverlay() const;
    // For a session destroyed on another thread than its own: the destructor then leaves
    // the registration and COM of the thread that made it alone (that thread has gone or
    // moved on; they cannot be undone from here).
    void Abandon() noexcept;

private:
    bool m_bCom = false;
    bool m_bClasses = false;
    ComPtr<IClassFactory> m_pFactory;
    std::string m_sProblem;
};

// Where the element looks for the server library: the folder above its own.
std::string OverlayLibraryPath();
