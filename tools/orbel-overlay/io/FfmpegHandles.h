// Owners of the FFmpeg objects the tool uses; each releases with FFmpeg's own call.
#pragma once

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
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

using AvInput = std::unique_ptr<AVFormatContext, AvInputCloser>;
using AvOutput = std::unique_ptr<AVFormatContext, AvOutputCloser>;
using AvCodec = std::unique_ptr<AVCodecContext, AvCodecCloser>;
using AvFrame = std::unique_ptr<AVFrame, AvFrameCloser>;
using AvPacket = std::unique_ptr<AVPacket, AvPacketCloser>;
using SwsHandle = std::unique_ptr<SwsContext, SwsCloser>;

// A new frame or packet; throws std::bad_alloc when FFmpeg cannot make one.
AvFrame MakeAvFrame();
AvPacket MakeAvPacket();
// A frame of that format and size with its own buffers.
AvFrame MakeAvFrame(AVPixelFormat format, int nWidth, int nHeight);

// Silences FFmpeg's own log: the tool reports every failure itself, in one line.
void QuietFfmpegLog();
