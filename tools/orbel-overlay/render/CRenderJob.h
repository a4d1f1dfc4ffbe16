// One render: per output frame, the background's picture as a new destination frame,
// SetTime with the frame's time and DrawFrame with the overlay's picture, then the frame
// to every sink.
#pragma once

#include "CFrameConverterHelper.h"
#include "COverlayHost.h"
#include "IFrameSink.h"
#include "IPictureSource.h"
#include "TimeUnit.h"

#include <cstdint>
#include <span>

struct RenderSettings {
    int m_nWidth = 0; // of the output; the background is resized to it
    int m_nHeight = 0;
    int m_nRateNum = 25;
    int m_nRateDen = 1;
    int64_t m_nFrames = 0;    // frames rendered, from index 0
    int64_t m_nFirstKept = 0; // frames before this one are drawn but not written
    TimeUnit m_nTimeUnit = TimeUnit::Seconds;
    bool m_bBgra = false; // the overlay draws straight into BGRA destination frames
    bool m_bQuiet = false;
    bool m_bTimings = false; // report the time spent decoding, in the overlay and encoding
};

class CRenderJob {
public:
    CRenderJob(const RenderSettings& settings, IVideoOverlay* pOverlay);

    // Renders every frame into the sinks and finishes them. Throws CToolError on failure
    // or interruption, before any sink has finished.
    void Run(IPictureSource& background, IPictureSource& overlay, std::span<IFrameSink* const> sinks);

private:
    // The destination of frame i: a new frame of the output size, in the background's
    // own code (BGRA in bgra mode), holding the background's picture.
    ComPtr<IVideoFrame> Destination(IPictureSource& background, double dSeconds);

    RenderSettings m_oSettings;
    IVideoOverlay* m_pOverlay;
    CFrameConverterHelper m_oConverter;
};
