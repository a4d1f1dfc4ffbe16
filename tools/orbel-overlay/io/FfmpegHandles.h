// Owners of the FFmpeg objects the tool uses; each releases with FFmpeg's own call.
#pragma once

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

struct AvInputCloser {
    void operator()(AVFormatContext* p) const noexcept;
};
struct AvOutputCloser {
    // Frees the muxer context and closes its file if the context opened one.
    void operator()(AVFormatContext* p) const noexcept;
};
struct AvCodecCloser {
    void operator()(AVCodecContext* p) const noexcept;
};
struct AvFrameCloser {
    void operator()(AVFrame* p) const noexcept;
};
struct AvPacketCloser {
    void operator()(AVPacket* p) const noexcept;
};
struct SwsCloser {
    void operator()(SwsContext* p) const noexcept;
};
struct SwrCloser {
    void operator()(SwrContext* p) const noexcept;
};
struct AudioFifoCloser {
    void operator()(AVAudioFifo* p) const noexcept;
};

using AvInput = std::unique_ptr<AVFormatContext, AvInputCloser>;
using AvOutput = std::unique_ptr<AVFormatContext, AvOutputCloser>;
using AvCodec = std::unique_ptr<AVCodecContext, AvCodecCloser>;
using AvFrame = std::unique_ptr<AVFrame, AvFrameCloser>;
using AvPacket = std::unique_ptr<AVPacket, AvPacketCloser>;
using SwsHandle = std::unique_ptr<SwsContext, SwsCloser>;
using SwrHandle = std::unique_ptr<SwrContext, SwrCloser>;
using AudioFifo = std::unique_ptr<AVAudioFifo, AudioFifoCloser>;

// A channel layout owned: a custom order's map is freed with it.
class CChannelLayout {
public:
    explicit CChannelLayout(const AVChannelLayout& layout);
    ~CChannelLayout();
    CChannelLayout(const CChannelLayout&) = delete;
    CChannelLayout& operator=(const CChannelLayout&) = delete;
    const AVChannelLayout& Get() const noexcept { return m_oLayout; }

private:
    AVChannelLayout m_oLayout{};
};

// A new frame or packet; throws std::bad_alloc when FFmpeg cannot make one.
AvFrame MakeAvFrame();
AvPacket MakeAvPacket();
// A frame of that format and size with its own buffers.
AvFrame MakeAvFrame(AVPixelFormat format, int nWidth, int nHeight);
// A frame of nSamples samples of that format, layout and rate with its own buffers.
AvFrame MakeAvFrame(AVSampleFormat format, const AVChannelLayout& layout, int nRate, int nSamples);

// Silences FFmpeg's own log: the tool reports every failure itself, in one line.
void QuietFfmpegLog();
