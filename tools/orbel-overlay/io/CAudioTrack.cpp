#include "CAudioTrack.h"

#include "CAudioCopy.h"
#include "CAudioEncode.h"
#include "MediaFile.h"
#include "OutputTarget.h"
#include "ToolError.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <limits>

namespace {

// Times that differ by no more than this are the same moment to the choice of copying:
// containers round times to their time base (Matroska's is a millisecond).
constexpr double kSameMoment = 1e-3;

int FirstAudioStream(const AVFormatContext& input)
{
    for (unsigned i = 0; i < input.nb_streams; ++i)
        if (input.streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            return static_cast<int>(i);
    return -1;
}

double StartOf(const AVStream& stream)
{
    return stream.start_time != AV_NOPTS_VALUE ? stream.start_time * av_q2d(stream.time_base) : 0.0;
}

// Seconds of the background's first picture, as its reader takes them: the start of the
// video stream it decodes.
double VideoStartOf(AVFormatContext& input)
{
    const AVCodec* codec = nullptr;
    const int video = av_find_best_stream(&input, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    return video >= 0 ? StartOf(*input.streams[video]) : 0.0;
}

// The end of the stream in seconds, or of the whole file when the stream does not say;
// infinity when neither does.
double EndOf(const AVFormatContext& input, const AVStream& stream)
{
    if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0)
        return StartOf(stream) + stream.duration * av_q2d(stream.time_base);
    if (input.duration != AV_NOPTS_VALUE && input.duration > 0)
        return (input.start_time != AV_NOPTS_VALUE ? static_cast<double>(input.start_time) / AV_TIME_BASE : 0.0) +
               static_cast<double>(input.duration) / AV_TIME_BASE;
    return std::numeric_limits<double>::infinity();
}

// Matroska gives Opus's priming as the track's codec delay, which players subtract from
// every time of the track: its packets go out that much later, so that the first sample
// after the priming plays at 0 with the first picture. Elsewhere the muxer takes the
// priming from the packets' times as they are. In ticks of nBase, at most a second.
int64_t LeadOf(const AVOutputFormat& format, const AVCodecParameters& codec, AVRational nBase)
{
    const std::string_view name = format.name;
    if ((name != "matroska" && name != "webm") || codec.codec_id != AV_CODEC_ID_OPUS || codec.sample_rate <= 0)
        return 0;
    const int padding = std::clamp(codec.initial_padding, 0, codec.sample_rate);
    return av_rescale_q(padding, AVRational{1, codec.sample_rate}, nBase);
}

} // namespace

CAudioTrack::CAudioTrack(const AudioChoice& choice, const AudioSpan& span, AVFormatContext* pMuxer,
                         std::string sOutput)
    : m_pMuxer(pMuxer), m_sPath(choice.m_sPath), m_sOutput(std::move(sOutput))
{
    if (choice.m_nSource == AudioSource::None)
        return;
    AvInput input = OpenMediaFile(m_sPath, "audio or video");
    const int stream = FirstAudioStream(*input);
    if (stream < 0) {
        if (choice.m_nSource == AudioSource::Background)
            return;
        throw CToolError(m_sPath, "holds no audio");
    }
    if (choice.m_nSource == AudioSource::Background) {
        const double zero = VideoStartOf(*input) + span.m_dStart;
        // A sound that ends before the span leaves it without sound, as one without any.
        if (EndOf(*input, *input->streams[stream]) <= zero + kSameMoment)
            return;
        Choose(std::move(input), stream, zero, false, span.m_dLength);
    } else {
        const double zero = StartOf(*input->streams[stream]);
        Choose(std::move(input), stream, zero, true, span.m_dLength);
    }
    m_pPacket = MakeAvPacket();
}

void CAudioTrack::Choose(AvInput pInput, int nStream, double dZero, bool bFromFirst, double dLength)
{
    const AVStream& source = *pInput->streams[nStream];
    const bool whole = (bFromFirst || StartOf(source) >= dZero - kSameMoment) &&
                       EndOf(*pInput, source) <= dZero + dLength + kSameMoment;
    const bool taken = avformat_query_codec(m_pMuxer->oformat, source.codecpar->codec_id, FF_COMPLIANCE_NORMAL) == 1;
    const char* encoder = AudioEncoderOf(m_pMuxer->oformat->name);
    if (!(whole && taken) && !encoder)
        throw CToolError(m_sOutput, "its container takes no sound to encode");
    m_pStream = avformat_new_stream(m_pMuxer, nullptr);
    if (!m_pStream)
        throw std::bad_alloc();
    if (whole && taken) {
        m_pPackets = std::make_unique<CAudioCopy>(std::move(pInput), nStream, dZero, m_pStream, m_sPath);
        m_bCopies = true;
    } else {
        Encode(std::move(pInput), nStream, dZero, bFromFirst, dLength, encoder);
    }
    m_nLead = LeadOf(*m_pMuxer->oformat, *m_pStream->codecpar, m_pPackets->TimeBase());
}

void CAudioTrack::Encode(AvInput pInput, int nStream, double dZero, bool bFromFirst, double dLength,
                         const char* sEncoder)
{
    AudioCut cut;
    cut.m_bFromFirst = bFromFirst;
    cut.m_dFrom = dZero;
    cut.m_dLength = dLength;
    const bool globalHeader = (m_pMuxer->oformat->flags & AVFMT_GLOBALHEADER) != 0;
    m_pPackets = std::make_unique<CAudioEncode>(std::move(pInput), nStream, cut, sEncoder, globalHeader, m_pStream,
                                                m_sPath);
}

void CAudioTrack::WriteUntil(double dSeconds)
{
    if (!m_pPackets)
        return;
    const double base = av_q2d(m_pPackets->TimeBase());
    for (;;) {
        if (!m_bPending) {
            if (m_bEnded || !(m_bPending = m_pPackets->Next(*m_pPacket))) {
                m_bEnded = true;
                return;
            }
        }
        const int64_t time = m_pPacket->dts != AV_NOPTS_VALUE ? m_pPacket->dts : m_pPacket->pts;
        if (time != AV_NOPTS_VALUE && static_cast<double>(time) * base >= dSeconds)
            return;
        if (m_nLead != 0) {
            m_pPacket->pts = m_pPacket->pts != AV_NOPTS_VALUE ? m_pPacket->pts + m_nLead : AV_NOPTS_VALUE;
            m_pPacket->dts = m_pPacket->dts != AV_NOPTS_VALUE ? m_pPacket->dts + m_nLead : AV_NOPTS_VALUE;
        }
        av_packet_rescale_ts(m_pPacket.get(), m_pPackets->TimeBase(), m_pStream->time_base);
        m_pPacket->stream_index = m_pStream->index;
        m_bPending = false;
        // Takes the packet's data, whether it succeeds or not.
        if (const int result = av_interleaved_write_frame(m_pMuxer, m_pPacket.get()); result < 0)
            throw CToolError(m_sOutput, "cannot write: " + AvErrorText(result));
    }
}

void CAudioTrack::Finish()
{
    WriteUntil(std::numeric_limits<double>::infinity());
}
