// Where the packets of an output's sound come from: a source's packets copied, or its
// samples encoded.
#pragma once

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/rational.h>
}

class IAudioPackets {
public:
    virtual ~IAudioPackets() = default;
    // The next packet in decoding order, its times in TimeBase() and 0 the output's first
    // moment; false after the last. Throws CToolError naming the source.
    virtual bool Next(AVPacket& packet) = 0;
    virtual AVRational TimeBase() const noexcept = 0;
};
