#include "CAudioCopy.h"

#include "ToolError.h"
#include "platform/gdiplus/NumberConversion.h"

#include <algorithm>
#include <cmath>

namespace {

// Times and shifts stay within 2^60, so that a shifted time is within 2^61 and can take
// a further small lead: far inside int64 whatever the file's times are.
constexpr int64_t kMostShift = int64_t{1} << 60;

// nTime - nShift; no time for a time beyond 2^60.
int64_t Shifted(int64_t nTime, int64_t nShift) noexcept
{
    if (nTime == AV_NOPTS_VALUE || nTime < -kMostShift || nTime > kMostShift)
        return AV_NOPTS_VALUE;
    return nTime - nShift;
}

} // namespace

CAudioCopy::CAudioCopy(AvInput pInput, int nStream, double dZero, AVStream* pOut, std::string sPath)
    : m_pInput(std::move(pInput)), m_nStream(nStream), m_sPath(std::move(sPath))
{
    const AVStream* source = m_pInput->streams[nStream];
    m_nTimeBase = source->time_base;
    const double ticks = std::floor(dZero / av_q2d(m_nTimeBase) + 0.5);
    m_nShift = std::clamp<int64_t>(OrbelGdiplus::SaturateToInt64(ticks), -kMostShift, kMostShift);
    if (avcodec_parameters_copy(pOut->codecpar, source->codecpar) < 0)
        throw std::bad_alloc();
    // The tag is the source container's; the output's muxer chooses its own.
    pOut->codecpar->codec_tag = 0;
    pOut->time_base = m_nTimeBase;
}

bool CAudioCopy::Next(AVPacket& packet)
{
    for (;;) {
        const int read = av_read_frame(m_pInput.get(), &packet);
        if (read == AVERROR_EOF)
            return false;
        if (read < 0)
            throw CToolError(m_sPath, "cannot read its audio: " + AvErrorText(read));
        if (packet.stream_index == m_nStream) {
            packet.pts = Shifted(packet.pts, m_nShift);
            packet.dts = Shifted(packet.dts, m_nShift);
            packet.pos = -1;
            return true;
        }
        av_packet_unref(&packet);
    }
}
