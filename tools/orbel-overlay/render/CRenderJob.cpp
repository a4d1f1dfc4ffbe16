#include "CRenderJob.h"

#include "CDecodeStage.h"
#include "CDrawStage.h"
#include "CEncodeStage.h"
#include "CStageGroup.h"
#include "ToolError.h"

#include <chrono>
#include <cstdio>
#include <system_error>
#include <utility>

CRenderJob::CRenderJob(const RenderSettings& settings, std::string sDocument)
    : m_oSettings(settings), m_sDocument(std::move(sDocument))
{
}

void CRenderJob::Run(IPictureSource& background, IPictureSource& overlay, std::span<IFrameSink* const> sinks)
{
    const auto start = std::chrono::steady_clock::now();
    CDecodeStage decode(m_oSettings, background, overlay);
    CDrawStage draw(m_oSettings, m_sDocument);
    CEncodeStage encode(m_oSettings, sinks);
    CBoundedQueue<DecodedFrame> decoded(kQueueDepth);
    CBoundedQueue<DrawnFrame> drawn(kQueueDepth);
    {
        // Destroyed before the queues: its threads use them.
        CStageGroup group([&] {
            decoded.Abort();
            drawn.Abort();
        });
        try {
            group.Start([&] { decode.Run(decoded); });
            group.Start([&] { draw.Run(decoded, drawn); });
        } catch (const std::system_error& error) {
            throw CToolError("", std::string("cannot start the render's threads: ") + error.what());
        }
        group.RunAndJoin([&] { encode.Run(drawn); });
    }
    if (m_oSettings.m_bTimings)
        ReportTimings(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                      decode.BusySeconds(), draw.BusySeconds(), encode.BusySeconds());
}

void CRenderJob::ReportTimings(double dWallSeconds, double dDecode, double dDraw, double dEncode) const
{
    const auto share = [&](double seconds) { return dWallSeconds > 0 ? 100 * seconds / dWallSeconds : 0.0; };
    std::fprintf(stderr,
                 "timings: %lld frames in %.3f s (%.1f fps); busy: decode %.3f s (%.0f %%), draw %.3f s (%.0f %%), "
                 "encode %.3f s (%.0f %%) of the wall time\n",
                 static_cast<long long>(m_oSettings.m_nFrames), dWallSeconds,
                 dWallSeconds > 0 ? static_cast<double>(m_oSettings.m_nFrames) / dWallSeconds : 0.0, dDecode,
                 share(dDecode), dDraw, share(dDraw), dEncode, share(dEncode));
}
