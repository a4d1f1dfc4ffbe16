/*
 * Implements the deleters behind the FFmpeg smart pointers, and factories that return frames and
 * packets already owned, so a throw halfway releases them. Several FFmpeg calls take the address
 * of a pointer in order to null it; here they null the deleter's own copy.
 */
#include "FfmpegHandles.h"

#include <new>

extern "C" {
#include <libavutil/log.h>
}

void AvInputCloser::operator()(AVFormatContext* p) const noexcept
{
    avformat_close_input(&p);
}

void AvOutputCloser::operator()(AVFormatContext* p) const noexcept
{
    if (!p)
        return;
    // The file is closed before the context that holds its pointer is freed. AVFMT_NOFILE muxers
    // do their own file handling, so pb is left alone for them.
    if (p->pb && !(p->oformat->flags & AVFMT_NOFILE))
        avio_closep(&p->pb);
    avformat_free_context(p);
}

void AvCodecCloser::operator()(AVCodecContext* p) const noexcept
{
    avcodec_free_context(&p);
}

void AvFrameCloser::operator()(AVFrame* p) const noexcept
{
    av_frame_free(&p);
}

void AvPacketCloser::operator()(AVPacket* p) const noexcept
{
    av_packet_free(&p);
}

void SwsCloser::operator()(SwsContext* p) const noexcept
{
    sws_freeContext(p);
}

void SwrCloser::operator()(SwrContext* p) const noexcept
{
    swr_free(&p);
}

void AudioFifoCloser::operator()(AVAudioFifo* p) const noexcept
{
    av_audio_fifo_free(p);
}

CChannelLayout::CChannelLayout(const AVChannelLayout& layout)
{
    // The copy first releases what the target held, so m_oLayout must start zeroed, as its
    // initializer ensures.
    if (av_channel_layout_copy(&m_oLayout, &layout) < 0)
        throw std::bad_alloc();
}

CChannelLayout::~CChannelLayout()
{
    av_channel_layout_uninit(&m_oLayout);
}

AvFrame MakeAvFrame()
{
    AvFrame frame(av_frame_alloc());
    if (!frame)
        throw std::bad_alloc();
    return frame;
}

AvPacket MakeAvPacket()
{
    AvPacket packet(av_packet_alloc());
    if (!packet)
        throw std::bad_alloc();
    return packet;
}

AvFrame MakeAvFrame(AVPixelFormat format, int nWidth, int nHeight)
{
    AvFrame frame = MakeAvFrame();
    frame->format = format;
    frame->width = nWidth;
    frame->height = nHeight;
    // FFmpeg computes the buffer from format and size, so these are set first. Any failure, even
    // bad dimensions, surfaces as bad_alloc.
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        throw std::bad_alloc();
    return frame;
}

AvFrame MakeAvFrame(AVSampleFormat format, const AVChannelLayout& layout, int nRate, int nSamples)
{
    AvFrame frame = MakeAvFrame();
    frame->format = format;
    frame->sample_rate = nRate;
    frame->nb_samples = nSamples;
    if (av_channel_layout_copy(&frame->ch_layout, &layout) < 0 || av_frame_get_buffer(frame.get(), 0) < 0)
        throw std::bad_alloc();
    return frame;
}

void QuietFfmpegLog()
{
    // The level is global to the process, not tied to one context.
    av_log_set_level(AV_LOG_QUIET);
}
