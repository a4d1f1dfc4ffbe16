// The overlay object of one plugin instance on one thread, with the two media frames it
// draws with. Made, used and released on that thread only (the object is
// apartment-threaded); COM and the media classes are set up on the thread by
// ThreadOverlays.h before one is made.
#pragma once

#include "CFrei0rInstance.h"
#include "ComPtr.h"

#include <orbel/Media.h>
#include <orbel/VideoOverlay.h>

#include <cstdint>

class CThreadOverlay {
public:
    // Makes the two BGRA frames of the instance's size, once. Throws std::runtime_error
    // when the media frames cannot be made.
    CThreadOverlay(CFrei0rInstance& rInstance);
    CThreadOverlay(const CThreadOverlay&) = delete;
    CThreadOverlay& operator=(const CThreadOverlay&) = delete;

    // Writes pBackground with pOverlay drawn at dTime seconds into pOut; all three are
    // RGBA8888 pictures of the instance's size (pOut may be pBackground). pOverlay null,
    // or a document that does not load, gives the background unchanged.
    void Update(double dTime, const uint8_t* pBackground, const uint8_t* pOverlay, uint8_t* pOut);

private:
    // The overlay configured with the settings' document, or null when it does not load.
    IVideoOverlay* Configured(const Frei0rDrawSettings& settings);
    void CopyBackground(const uint8_t* pBackground, uint8_t* pOut) const noexcept;

    CFrei0rInstance& m_rInstance; // used only inside Update, which the live instance calls
    const size_t m_nPixels;
    ComPtr<IVideoFrame> m_pBackground;
    ComPtr<IVideoFrame> m_pOverlay;
    ComPtr<IVideoOverlay> m_pObject;
    uint64_t m_nGeneration = 0; // of the document m_pObject took, 0 for none
    bool m_bLoaded = false;
};

// The time given to SetTime for dSeconds of the host's clock.
double OverlayTimeOf(double dSeconds, OverlayTimeUnit nUnit, double dFrameRate) noexcept;
