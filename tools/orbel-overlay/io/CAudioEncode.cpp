/*
 * Encodes a span of sound on demand, with Next as the pump. It asks the encoder for a packet first
 * and calls Feed only when the encoder wants input. Feed tops up the FIFO from CAudioSamples,
 * whose pieces vary in size, and cuts frames of m_nFrameSize from it. Once the samples are done
 * and the FIFO is empty, Feed sends the end signal and Next drains what the encoder still holds.
 * The encoder must be open before the FIFO and the samples are made, since both take their format
 * from it.
 */
#include "CAudioEncode.h"

#include "ToolError.h"

#include <algorithm>
#include <vector>

namespace {

// Samples per frame for an encoder that takes any count.
constexpr int kFreeFrameSize = 1024;
// Bits per second and channel asked of the encoder, and the most in all.
constexpr int64_t kBitRatePerChannel = 64000;
constexpr int64_t kMostBitRate = 512000;

// The source's format when the encoder takes it, else floating point, else its first.
AVSampleFormat FormatFor(const AVCodec& codec, int nSource)
{
    // A codec without a list states no restriction, so the source's format is tried as it is.
    if (!codec.sample_fmts)
        return static_cast<AVSampleFormat>(nSource);
    for (const AVSampleFormat* f = codec.sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == nSource)
            return *f;
    // The wanted format is the outer loop, so planar float wins over interleaved float whatever
    // the order of the encoder's list.
    for (const AVSampleFormat wanted : {AV_SAMPLE_FMT_FLTP, AV_SAMPLE_FMT_FLT})
        for (const AVSampleFormat* f = codec.sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
            if (*f == wanted)
                return *f;
    return codec.sample_fmts[0];
}

// The source's rate when the encoder takes it, else the lowest it takes above it, else
// its highest.
int RateFor(const AVCodec& codec, int nSource)
{
    if (!codec.supported_samplerates)
        return nSource;
    // With 24000 and 48000 listed, a source at 44100 gets 48000, the lowest above it; one at 96000
    // finds nothing above and gets the highest, 48000. The list need not be sorted.
    int above = 0, highest = 0;
    for (const int* r = codec.supported_samplerates; *r != 0; ++r) {
        if (*r == nSource)
            return nSource;
        if (*r > nSource && (above == 0 || *r < above))
            above = *r;
        highest = std::max(highest, *r);
    }
    return above != 0 ? above : highest;
}

// The layouts to try, best first: the source's (in its native order), then stereo (mono
// for mono), of those the encoder lists when it lists any. Native layouts only: nothing
// to free.
std::vector<AVChannelLayout> LayoutsFor(const AVCodec& codec, const AVChannelLayout& source)
{
    // Only a native layout is copied by plain assignment, as it owns no memory; any other order is
    // replaced by the default layout for its channel count.
    AVChannelLayout wanted{};
    if (source.order == AV_CHANNEL_ORDER_NATIVE)
        wanted = source;
    else
        av_channel_layout_default(&wanted, source.nb_channels);
    AVChannelLayout fallback{};
    av_channel_layout_default(&fallback, std::clamp(source.nb_channels, 1, 2));
    std::vector<AVChannelLayout> layouts;
    for (const AVChannelLayout& candidate : {wanted, fallback}) {
        // Without a list both candidates go in, and opening the encoder decides between them.
        bool listed = !codec.ch_layouts;
        for (const AVChannelLayout* l = codec.ch_layouts; l && l->nb_channels != 0; ++l)
            listed = listed || av_channel_layout_compare(l, &candidate) == 0;
        if (listed)
            layouts.push_back(candidate);
    }
    // An empty result means the encoder has a list, because without one both candidates were
    // added; so ch_layouts is not null here.
    if (layouts.empty() && codec.ch_layouts[0].order == AV_CHANNEL_ORDER_NATIVE)
        layouts.push_back(codec.ch_layouts[0]);
    return layouts;
}

} // namespace

CAudioEncode::CAudioEncode(AvInput pInput, int nStream, const AudioCut& cut, const char* sEncoder, bool bGlobalHeader,
                           AVStream* pOut, const std::string& sPath)
    : m_sPath(sPath)
{
    const AVCodecParameters& source = *pInput->streams[nStream]->codecpar;
    OpenEncoder(source, sEncoder, bGlobalHeader);
    if (avcodec_parameters_from_context(pOut->codecpar, m_pEncoder.get()) < 0)
        throw std::bad_alloc();
    pOut->time_base = m_pEncoder->time_base;
    // Room for four frames is only a start: av_audio_fifo_write enlarges the FIFO when a piece
    // does not fit.
    m_pFifo.reset(av_audio_fifo_alloc(m_pEncoder->sample_fmt, m_pEncoder->ch_layout.nb_channels, 4 * m_nFrameSize));
    if (!m_pFifo)
        throw std::bad_alloc();
    // The input is given away last, since the steps above still read its stream parameters.
    m_pSamples = std::make_unique<CAudioSamples>(std::move(pInput), nStream, cut, *m_pEncoder, sPath);
}

void CAudioEncode::Fail(const std::string& sCause) const
{
    throw CToolError(m_sPath, sCause);
}

void CAudioEncode::OpenEncoder(const AVCodecParameters& source, const char* sEncoder, bool bGlobalHeader)
{
    if (source.sample_rate <= 0 || source.ch_layout.nb_channels <= 0)
        Fail("its audio has no sample rate or no channels");
    const AVCodec* codec = avcodec_find_encoder_by_name(sEncoder);
    if (!codec)
        Fail(std::string("cannot encode its audio: this FFmpeg has no ") + sEncoder + " encoder");
    // An encoder that refuses the source's channels (too many) gets them mixed to stereo.
    int result = AVERROR(EINVAL);
    // Each try gets a fresh context, because one that failed to open is not to be opened again.
    // The loop stops at the first layout accepted.
    for (const AVChannelLayout& layout : LayoutsFor(*codec, source.ch_layout)) {
        m_pEncoder.reset(avcodec_alloc_context3(codec));
        if (!m_pEncoder)
            throw std::bad_alloc();
        AVCodecContext* encoder = m_pEncoder.get();
        encoder->sample_fmt = FormatFor(*codec, source.format);
        encoder->sample_rate = RateFor(*codec, source.sample_rate);
        encoder->ch_layout = layout;
        // One tick per sample, so that frame times are plain sample counts.
        encoder->time_base = AVRational{1, encoder->sample_rate};
        // Stereo asks for 128000; eight channels reach 512000, and more channels stay there.
        encoder->bit_rate = std::min(kBitRatePerChannel * layout.nb_channels, kMostBitRate);
        if (bGlobalHeader)
            encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if ((result = avcodec_open2(encoder, codec, nullptr)) == 0)
            break;
    }
    // An empty layout list also ends here, through the EINVAL that result starts with.
    if (result < 0)
        Fail(std::string("cannot encode its audio with ") + sEncoder + ": " + AvErrorText(result));
    const AVCodecContext* encoder = m_pEncoder.get();
    // Known only once the encoder is open; 0 means that it takes frames of any size.
    m_nFrameSize = encoder->frame_size > 0 ? encoder->frame_size : kFreeFrameSize;
}

bool CAudioEncode::Next(AVPacket& packet)
{
    for (;;) {
        const int received = avcodec_receive_packet(m_pEncoder.get(), &packet);
        if (received == 0)
            return true;
        // After the end signal there is nothing left to feed, so a further EAGAIN counts as the
        // end instead of looping.
        if (received == AVERROR_EOF || (received == AVERROR(EAGAIN) && m_bFlushed))
            return false;
        if (received != AVERROR(EAGAIN))
            Fail("cannot encode its audio: " + AvErrorText(received));
        Feed();
    }
}

void CAudioEncode::Feed()
{
    AVAudioFifo* fifo = m_pFifo.get();
    // A single ReadInto may add no samples, for instance for a frame that lies before the span, so
    // it is repeated until a whole frame is there or the span has ended.
    while (!m_bSamplesDone && av_audio_fifo_size(fifo) < m_nFrameSize)
        m_bSamplesDone = !m_pSamples->ReadInto(fifo);
    const int count = std::min(av_audio_fifo_size(fifo), m_nFrameSize);
    // Reached only when the samples are done, as the loop above otherwise leaves at least one
    // frame. The null frame tells the encoder to give out what it has buffered.
    if (count == 0) {
        avcodec_send_frame(m_pEncoder.get(), nullptr);
        m_bFlushed = true;
        return;
    }
    // An encoder that takes only whole frames gets the last one filled with silence.
    const bool whole = !(m_pEncoder->codec->capabilities &
                         (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE));
    // With 300 samples left and frames of 1024, an encoder of whole frames gets 1024, the last 724
    // silent; another gets a frame of 300.
    const int size = whole ? m_nFrameSize : count;
    const AVCodecContext& encoder = *m_pEncoder;
    AvFrame frame = MakeAvFrame(encoder.sample_fmt, encoder.ch_layout, encoder.sample_rate, size);
    if (av_audio_fifo_read(fifo, reinterpret_cast<void**>(frame->extended_data), count) < count)
        throw std::bad_alloc();
    if (size > count)
        av_samples_set_silence(frame->extended_data, count, size - count, encoder.ch_layout.nb_channels,
                               encoder.sample_fmt);
    // The time is the count of samples sent before this frame: 0, 1024, 2048 with frames of 1024.
    frame->pts = m_nSent;
    m_nSent += size;
    if (const int sent = avcodec_send_frame(m_pEncoder.get(), frame.get()); sent < 0)
        Fail("cannot encode its audio: " + AvErrorText(sent));
}
