// One render: per output frame, the background's picture as a new destination frame,
// SetTime with the frame's time and DrawFrame with the overlay's picture, then the frame
// to every sink. Decoding, drawing and encoding run as a pipeline of three threads joined
// by bounded queues (CDecodeStage, CDrawStage, CEncodeStage), so that the three overlap;
// the frames and their order are those of one plain loop.
//
// Memory: each queue holds at most kQueueDepth frames and each stage works on one, so a
// job holds at most kFramesInFlight destination frames of the output size at once (and
// the overlay pictures they are drawn with), whatever the render's length.
#pragma once

#include "IFrameSink.h"
#include "IPictureSource.h"
#include "TimeUnit.h"

#include <cstddef>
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
    // overlay is first given the times of the frames before (ReplayOverlayTimes, on the
    // drawing thread, before the first frame is drawn). Its inputs start at m_nFirstFrame's
    // time: a source's picture for global frame i is the one at (i - m_nFirstFrame) frames.
    int64_t m_nFirstFrame = 0;
    int64_t m_nFrames = 0;
    // Global frames before this one are drawn but not written; sinks get frame i as
    // i - m_nFirstKept (the sinks of a segment are made for that segment).
    int64_t m_nFirstKept = 0;
    TimeUnit m_nTimeUnit = TimeUnit::Seconds;
    bool m_bBgra = false; // the overlay draws straight into BGRA destination frames
    bool m_bQuiet = false;
    bool m_bTimings = false; // report each stage's busy time, its share of the wall time, and the rate
    std::string m_sDocumentName = "the configuration document"; // names the document in errors
};

class CRenderJob {
public:
    // Frames each queue between two stages holds.
    static constexpr size_t kQueueDepth = 2;
    // The most destination frames a job holds at once: both queues full, and one frame in
    // the hands of each of the three stages.
    static constexpr int64_t kFramesInFlight = 2 * static_cast<int64_t>(kQueueDepth) + 3;

    // sDocument: the configuration, UTF-8, given to the overlay's SetXML on the drawing
    // thread.
    CRenderJob(const RenderSettings& settings, std::string sDocument);

    // Renders every frame into the sinks and finishes them. The sources are read on the
    // decoding thread, the sinks written on the calling thread; the overlay object is
    // made, configured, used and released on the drawing thread, in a COM session of its
    // own. The first failure of any stage (CToolError, and an interruption as one) stops
    // the others and is rethrown here, before any sink has finished.
    void Run(IPictureSource& background, IPictureSource& overlay, std::span<IFrameSink* const> sinks);

private:
    void ReportTimings(double dWallSeconds, double dDecode, double dDraw, double dEncode) const;

    RenderSettings m_oSettings;
    std::string m_sDocument;
};
