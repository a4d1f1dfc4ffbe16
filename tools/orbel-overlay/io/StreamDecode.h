// The decoding loop of one stream of an input: packets are read and sent to the decoder
// until it hands out a frame, the decoder is drained at the input's end.
#pragma once

#include "FfmpegHandles.h"

// Where the loop stands; starts with neither done.
struct StreamDecodeState {
    bool m_bInputDone = false;
    bool m_bDecoderDone = false;
};

enum class DecodeResult { Frame, End, ReadFailed, DecodeFailed };

// Decodes the next frame of stream nStream into frame. On ReadFailed or DecodeFailed,
// nError holds FFmpeg's code. Packets of other streams are skipped; a packet the decoder
// refuses as invalid data is dropped, as players do.
DecodeResult DecodeNextFrame(AVFormatContext& input, AVCodecContext& decoder, AVPacket& packet, int nStream,
                             AVFrame& frame, StreamDecodeState& state, int& nError) noexcept;
