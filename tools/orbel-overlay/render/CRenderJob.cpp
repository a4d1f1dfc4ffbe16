/*
 * Renders a run of frames on the calling thread with an overlay object of its own. Run first
 * replays the times of the earlier frames into the overlay; each turn of the loop then takes a
 * background picture through Destination, sets the overlay's time, draws into that frame and hands
 * it to the sinks. The sinks are finished after the loop, so an exception inside it leaves them
 * unfinished.
 */
#include "CRenderJob.h"

#include "CProgressBar.h"
#include "Interrupt.h"
#include "OverlayReplay.h"
#include "ToolError.h"

#include <chrono>
#include <utility>
#include <cstdio>

CRenderJob::CRenderJob(const RenderSettings& settings, std::string sDocument)
    : m_oSettings(settings), m_sDocument(std::move(sDocument))
{
}

ComPtr<IVideoFrame> CRenderJob::Destination(IPictureSource& background, double dSeconds)
{
    ComPtr<IVideoFrame> picture = background.PictureAt(dSeconds);
    // In bgra mode the picture is converted to BGRA; otherwise its own code replaces this value,
    // and the conversion is a matter of size.
    LONG code = CSP_BGRA;
    if (!m_oSettings.m_bBgra)
        picture->GetColorSpace(&code);
    ComPtr<IVideoFrame> destination = m_oConverter.Convert(picture.Get(), code, m_oSettings.m_nWidth,
                                                           m_oSettings.m_nHeight);
    if (destination.Get() != picture.Get())
        return destination;
    // The source keeps its picture for later frames; the overlay draws into a copy.
    ComPtr<IUnknown> copy;
    if (FAILED(picture->Duplicate(DUPLICATE_DEEP, copy.Put())) || !(destination = copy.Query<IVideoFrame>()))
        throw CToolError("media components", "cannot copy a frame");
    return destination;
}

void CRenderJob::Run(IPictureSource& background, IPictureSource& overlay, std::span<IFrameSink* const> sinks)
{
    using Clock = std::chrono::steady_clock;
    // Seconds spent getting the inputs' pictures (decoding and conversion), in SetTime and
    // DrawFrame, and in the sinks (conversion and encoding).
    double inputs = 0.0, drawing = 0.0, outputs = 0.0;
    // Each lap ends where the next begins, so the three sums leave no gap between them within a
    // frame.
    const auto Lap = [](Clock::time_point& from) {
        const Clock::time_point now = Clock::now();
        return std::chrono::duration<double>(now - std::exchange(from, now)).count();
    };
    // Declared before the host, so the host is destroyed while the session still exists.
    const CComSession session;
    COverlayHost host;
    if (!host.Configure(m_sDocument))
        throw CToolError("the configuration document", "does not load: the overlay refused it");
    IVideoOverlay* const pOverlay = host.Overlay();
    const int64_t first = m_oSettings.m_nFirstFrame;
    ReplayOverlayTimes(pOverlay, m_oSettings.m_nTimeUnit, first, m_oSettings.m_nRateNum, m_oSettings.m_nRateDen);
    CProgressBar progress(m_oSettings.m_nFrames, m_oSettings.m_bQuiet);
    for (int64_t i = first; i < first + m_oSettings.m_nFrames; ++i) {
        ThrowIfInterrupted();
        Clock::time_point mark = Clock::now();
        // The inputs start at the first frame's time.
        const double seconds = static_cast<double>(i - first) * m_oSettings.m_nRateDen / m_oSettings.m_nRateNum;
        ComPtr<IVideoFrame> destination = Destination(background, seconds);
        ComPtr<IVideoFrame> picture = overlay.PictureAt(seconds);
        inputs += Lap(mark);
        // The overlay's time counts from global frame 0, the inputs' from the first frame: at 25
        // fps with first 100, frame 150 asks the inputs for 2.0 s but gives OverlayTime the index
        // 150.
        pOverlay->SetTime(OverlayTime(m_oSettings.m_nTimeUnit, i, m_oSettings.m_nRateNum, m_oSettings.m_nRateDen));
        const HRESULT drawn = pOverlay->DrawFrame(destination.Get(), picture.Get());
        if (FAILED(drawn)) {
            char code[16];
            std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(drawn));
            throw CToolError("overlay", "DrawFrame failed at frame " + std::to_string(i) + " with " + code);
        }
        drawing += Lap(mark);
        // With first 90 and m_nFirstKept 100, frames 90 to 99 are drawn and dropped, and frame 100
        // reaches the sinks as 0.
        if (i >= m_oSettings.m_nFirstKept)
            for (IFrameSink* sink : sinks)
                sink->Write(destination.Get(), i - m_oSettings.m_nFirstKept);
        outputs += Lap(mark);
        progress.Update(i - first + 1);
    }
    // The loop checks before drawing, so a request during the last frame is caught here, before a
    // sink finishes.
    ThrowIfInterrupted();
    Clock::time_point mark = Clock::now();
    for (IFrameSink* sink : sinks)
        sink->Finish();
    outputs += Lap(mark);
    progress.Finish();
    if (m_oSettings.m_bTimings) {
        // Set-up and replay are not in this sum; frames drawn but not kept do count in the rate.
        const double total = inputs + drawing + outputs;
        std::fprintf(stderr, "timings: %.3f s for %lld frames (%.1f fps): inputs %.0f %%, overlay %.0f %%, outputs %.0f %%\n",
                     total, static_cast<long long>(m_oSettings.m_nFrames),
                     total > 0 ? static_cast<double>(m_oSettings.m_nFrames) / total : 0.0,
                     total > 0 ? 100 * inputs / total : 0.0, total > 0 ? 100 * drawing / total : 0.0,
                     total > 0 ? 100 * outputs / total : 0.0);
    }
}
