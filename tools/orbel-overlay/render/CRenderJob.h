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
#include <string>

struct RenderSettings {
    int m_nWidth = 0; // of the output; the background is resized to it
    int m_nHeight = 0;
    int m_nRateNum = 25;
    int m_nRateDen = 1;
    // The job renders global frames m_nFirstFrame .. m_nFirstFrame + m_nFrames - 1 as the
    // serial render draws them; a frame's time comes from its global index, and the
    // overlay is first given the times of the frames before (ReplayOverlayTimes). Its
    // inputs start at m_nFirstFrame's time.
    int64_t m_nFirstFrame = 0;
    int64_t m_nFrames = 0;
    // Global frames before this one are drawn but not written; sinks get frame i as
    // i - m_nFirstKept (the sinks of a segment are made for that segment).
    int64_t m_nFirstKept = 0;
    TimeUnit m_nTimeUnit = TimeUnit::Seconds;
    bool m_bBgra = false; // the overlay draws straight into BGRA destination frames
    bool m_bQuiet = false;
    bool m_bTimings = false; // report the time spent decoding, in the overlay and encoding
};

class CRenderJob {
public:
    // sDocument: the configuration document (UTF-8) the job's own overlay object is
    // configured with, on the thread that runs the job.
    CRenderJob(const RenderSettings& settings, std::string sDocument);

    // Makes and configures the overlay in a COM session of the calling thread, renders
    // every frame into the sinks and finishes them. Throws CToolError on failure or
    // interruption, before any sink has finished.
    void Run(IPictureSource& background, IPictureSource& overlay, std::span<IFrameSink* const> sinks);

private:
    // The destination of frame i: a new frame of the output size, in the background's
    // own code (BGRA in bgra mode), holding the background's picture.
    ComPtr<IVideoFrame> Destination(IPictureSource& background, double dSeconds);

    RenderSettings m_oSettings;
    std::string m_sDocument;
    CFrameConverterHelper m_oConverter;
};
