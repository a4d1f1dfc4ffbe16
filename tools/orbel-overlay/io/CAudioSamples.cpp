/*
 * Decodes one audio stream and yields just the samples of a span, in the target's format. The
 * constructor opens the decoder and seeks to before the span; the first decoded frame then fixes
 * the span in source samples and sets up the converter. ReadInto advances one step per call:
 * silence for a late start, then decoded frames trimmed to the span, then the converter's
 * remainder. Source positions decide what enters the converter, while m_nLeft, in target samples,
 * limits what leaves for the FIFO. A frame that reveals a gap waits in m_pFrame until the silence
 * is out.
 */
#include "CAudioSamples.h"

#include "ToolError.h"
#include "platform/gdiplus/NumberConversion.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A seek lands this much before the span, so that a decoder that needs the frames before
// a sample (overlapped transforms, Opus's pre-roll) has settled when the span begins.
constexpr double kPreRoll = 0.5;
// Positions in samples stay within 2^60, far inside int64, whatever a file's times.
constexpr double kMostPosition = 1152921504606846976.0;
// Silence is added in pieces of at most this many samples.
constexpr int kSilencePiece = 4096;

// dSeconds in samples at nRate, rounded to the nearest, within +-2^60; NaN gives 0.
int64_t SamplesOf(double dSeconds, int nRate) noexcept
{
    // Rounds to the nearest: 0.0101 s at 44100 is 445.41 and gives 445. NaN has to be caught
    // before the clamp, which would let it through.
    const double samples = std::floor(dSeconds * nRate + 0.5);
    if (std::isnan(samples))
        return 0;
    return OrbelGdiplus::SaturateToInt64(std::clamp(samples, -kMostPosition, kMostPosition));
}

// nSamples at nFrom samples per second in samples at nTo, rounded; INT64_MAX when it does
// not fit.
int64_t Rescaled(int64_t nSamples, int nTo, int nFrom) noexcept
{
    const int64_t result = av_rescale_rnd(nSamples, nTo, nFrom, AV_ROUND_NEAR_INF);
    // The callers pass counts of zero or more, so a negative result can only be av_rescale_rnd's
    // mark for a value that does not fit.
    return result < 0 ? INT64_MAX : result;
}

} // namespace

CAudioSamples::CAudioSamples(AvInput pInput, int nStream, const AudioCut& cut, const AVCodecContext& target,
                             std::string sPath)
    : m_pInput(std::move(pInput)), m_nStream(nStream), m_oCut(cut), m_sPath(std::move(sPath)),
      m_nFormat(target.sample_fmt), m_nRate(target.sample_rate), m_oLayout(target.ch_layout)
{
    const AVStream* stream = m_pInput->streams[nStream];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        Fail(std::string("no decoder for its audio (") + avcodec_get_name(stream->codecpar->codec_id) + ")");
    m_pDecoder.reset(avcodec_alloc_context3(codec));
    if (!m_pDecoder || avcodec_parameters_to_context(m_pDecoder.get(), stream->codecpar) < 0)
        throw std::bad_alloc();
    // Lets the decoder correct a frame's time when it drops samples at its start.
    m_pDecoder->pkt_timebase = stream->time_base;
    const int result = avcodec_open2(m_pDecoder.get(), codec, nullptr);
    if (result == AVERROR_EXPERIMENTAL)
        Fail(std::string("cannot decode its audio: the decoder of ") + avcodec_get_name(codec->id) +
             " is experimental");
    if (result < 0)
        Fail("cannot decode its audio: " + AvErrorText(result));
    m_pPacket = MakeAvPacket();
    m_pFrame = MakeAvFrame();
    m_pConverted = MakeAvFrame();
    if (cut.m_bFromFirst)
        return;
    const double base = av_q2d(stream->time_base);
    const double start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time * base : 0.0;
    // For a span from 10 s the seek aims at 9.5 s or earlier, as the target is also the upper
    // limit. For one from 0.3 s in a stream starting at 0 there is no seek: -0.2 is not after the
    // start.
    if (cut.m_dFrom - kPreRoll > start) {
        // Saturated: a file's time base may be anything. A seek that fails decodes from
        // the beginning, which only costs time.
        const int64_t to = OrbelGdiplus::SaturateToInt64(std::floor((cut.m_dFrom - kPreRoll) / base));
        avformat_seek_file(m_pInput.get(), nStream, INT64_MIN, to, to, 0);
    }
}

void CAudioSamples::Fail(const std::string& sCause) const
{
    throw CToolError(m_sPath, sCause);
}

// True means that the span is not finished, not that samples were added; a caller repeats the call
// until it has enough.
bool CAudioSamples::ReadInto(AVAudioFifo* pFifo)
{
    if (m_bDone)
        return false;
    if (m_nSilence > 0) {
        AddSilence(pFifo);
        if (m_nSilence > 0)
            return true;
        // The frame that showed the gap follows it.
        Convert(pFifo);
        return true;
    }
    // m_nLeft is 0 before Begin has run, so it counts only with m_bBegun. DecodeNext stands last
    // so that nothing more is decoded once the span is complete.
    if (m_bCutDone || (m_bBegun && m_nLeft == 0) || !DecodeNext()) {
        Flush(pFifo);
        m_bDone = true;
        return false;
    }
    if (!m_bBegun) {
        Begin(*m_pFrame);
        // The frame just decoded stays in m_pFrame; no other is decoded until the silence is used
        // up and the branch above converts it.
        if (m_nSilence > 0)
            return true;
    }
    Convert(pFifo);
    return true;
}

bool CAudioSamples::DecodeNext()
{
    int error = 0;
    switch (DecodeNextFrame(*m_pInput, *m_pDecoder, *m_pPacket, m_nStream, *m_pFrame, m_oDecode, error)) {
    case DecodeResult::Frame:
        return true;
    case DecodeResult::End:
        return false;
    // Fail does not return, so this case does not run into the next.
    case DecodeResult::ReadFailed:
        Fail("cannot read its audio: " + AvErrorText(error));
    case DecodeResult::DecodeFailed:
        break;
    }
    Fail("cannot decode its audio: " + AvErrorText(error));
}

// For a span of 2 s from 10 s, a source at 44100 and a target at 48000: m_nFrom is 441000, m_nTo
// 529200 and m_nLeft 96000. If the first frame lies at 10.1 s, position 445410, the gap of 4410
// source samples becomes 4800 samples of silence.
void CAudioSamples::Begin(const AVFrame& frame)
{
    const int rate = frame.sample_rate;
    const int channels = frame.ch_layout.nb_channels;
    if (rate <= 0 || channels <= 0)
        Fail("its audio has no sample rate or no channels");
    m_nSourceFormat = frame.format;
    m_nSourceRate = rate;
    m_nSourceChannels = channels;
    const double base = av_q2d(m_pInput->streams[m_nStream]->time_base);
    const int64_t time = frame.best_effort_timestamp;
    const int64_t wanted = m_oCut.m_bFromFirst ? 0 : SamplesOf(m_oCut.m_dFrom, rate);
    // A frame without a time is taken to begin where it was wanted.
    const int64_t position = time != AV_NOPTS_VALUE ? SamplesOf(static_cast<double>(time) * base, rate) : wanted;
    m_nFrom = m_oCut.m_bFromFirst ? position : wanted;
    const int64_t length = std::max<int64_t>(0, SamplesOf(m_oCut.m_dLength, rate));
    m_nTo = m_nFrom + length;
    m_nLeft = Rescaled(length, m_nRate, rate);
    // A source that begins after the span's end gives silence for the whole span, no more. The
    // limit to m_nLeft keeps rounding from exceeding the length.
    if (position > m_nFrom)
        m_nSilence = std::min(Rescaled(std::min(position, m_nTo) - m_nFrom, m_nRate, rate), m_nLeft);
    m_nNext = position;

    // A layout that gives only a channel count is replaced by the default for that count, so that
    // the converter knows which channels it mixes.
    AVChannelLayout layout{};
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&layout, channels);
    else if (av_channel_layout_copy(&layout, &frame.ch_layout) < 0)
        throw std::bad_alloc();
    const CChannelLayout source(layout);
    av_channel_layout_uninit(&layout);
    SwrContext* resampler = nullptr;
    // The layouts are only read: this FFmpeg declares them without const.
    const int made = swr_alloc_set_opts2(&resampler, const_cast<AVChannelLayout*>(&m_oLayout.Get()), m_nFormat,
                                         m_nRate, const_cast<AVChannelLayout*>(&source.Get()),
                                         static_cast<AVSampleFormat>(frame.format), rate, 0, nullptr);
    // Taken into ownership before the checks, so that the converter is freed when swr_init fails.
    m_pResampler.reset(resampler);
    if (made < 0 || swr_init(m_pResampler.get()) < 0)
        Fail("cannot convert its audio to " + std::to_string(m_nRate) + " Hz");
    m_bBegun = true;
}

void CAudioSamples::Convert(AVAudioFifo* pFifo)
{
    const AVFrame& frame = *m_pFrame;
    if (frame.format != m_nSourceFormat || frame.sample_rate != m_nSourceRate ||
        frame.ch_layout.nb_channels != m_nSourceChannels)
        Fail("its audio changes format midway");
    // After the first frame, positions come from counting samples; the times of later frames are
    // not read.
    const int64_t first = m_nNext;
    m_nNext += frame.nb_samples;
    if (m_nNext >= m_nTo)
        m_bCutDone = true;
    // With m_nFrom at 441000, a frame of 1024 samples from 440500 has skip 500 and end 1024,
    // leaving 524 to convert.
    const int64_t skip = std::clamp<int64_t>(m_nFrom - first, 0, frame.nb_samples);
    const int64_t end = std::clamp<int64_t>(m_nTo - first, 0, frame.nb_samples);
    // Frames of the pre-roll end here: they served the decoder, and m_nNext has already moved past
    // them.
    if (end <= skip)
        return;
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const size_t bytes = static_cast<size_t>(av_get_bytes_per_sample(format));
    // Offsets inside the frame's own buffers: smaller than them.
    std::vector<const uint8_t*> planes;
    if (av_sample_fmt_is_planar(format)) {
        for (int channel = 0; channel < m_nSourceChannels; ++channel)
            planes.push_back(frame.extended_data[channel] + static_cast<size_t>(skip) * bytes);
    } else {
        // Interleaved samples share one plane, so the offset covers every channel: skipping 500
        // samples of 16-bit stereo is 2000 bytes.
        planes.push_back(frame.extended_data[0] + static_cast<size_t>(skip) * bytes * static_cast<size_t>(m_nSourceChannels));
    }
    const int count = static_cast<int>(end - skip);
    // An upper bound that includes what the converter still holds from earlier frames, so the
    // output has room for everything.
    const int room = swr_get_out_samples(m_pResampler.get(), count);
    if (room < 0)
        Fail("cannot convert its audio");
    ReserveConverted(room);
    const int got = swr_convert(m_pResampler.get(), m_pConverted->extended_data, room, planes.data(), count);
    if (got < 0)
        Fail("cannot convert its audio: " + AvErrorText(got));
    Keep(pFifo, got);
}

void CAudioSamples::Flush(AVAudioFifo* pFifo)
{
    // No converter exists when the stream ended before its first frame; the span is then empty.
    if (!m_pResampler)
        return;
    for (;;) {
        const int room = swr_get_out_samples(m_pResampler.get(), 0);
        if (room <= 0)
            return;
        ReserveConverted(room);
        // Null input makes the converter give out the samples it held back for its filter.
        const int got = swr_convert(m_pResampler.get(), m_pConverted->extended_data, room, nullptr, 0);
        if (got <= 0)
            return;
        Keep(pFifo, got);
    }
}

void CAudioSamples::Keep(AVAudioFifo* pFifo, int nSamples)
{
    // Silence, converted frames and the flushed remainder all pass through here, so together they
    // cannot exceed the span's length, even where rate conversion yields a few samples more.
    const int kept = static_cast<int>(std::min<int64_t>(nSamples, m_nLeft));
    if (kept <= 0)
        return;
    if (av_audio_fifo_write(pFifo, reinterpret_cast<void**>(m_pConverted->extended_data), kept) < kept)
        throw std::bad_alloc();
    m_nLeft -= kept;
}

void CAudioSamples::AddSilence(AVAudioFifo* pFifo)
{
    // A gap of 4800 samples goes out as 4096 and then 704. Since m_nSilence starts no higher than
    // m_nLeft and both fall alike, Keep takes each piece whole.
    const int count = static_cast<int>(std::min<int64_t>(m_nSilence, kSilencePiece));
    ReserveConverted(count);
    av_samples_set_silence(m_pConverted->extended_data, 0, count, m_oLayout.Get().nb_channels, m_nFormat);
    Keep(pFifo, count);
    m_nSilence -= count;
}

void CAudioSamples::ReserveConverted(int nSamples)
{
    // nb_samples serves as the capacity and is not lowered for smaller pieces. A replacement does
    // not keep the old contents, so room is reserved before samples are written.
    if (m_pConverted->nb_samples >= nSamples && m_pConverted->buf[0])
        return;
    m_pConverted = MakeAvFrame(m_nFormat, m_oLayout.Get(), m_nRate, std::max(nSamples, kSilencePiece));
}
