/*
 * Asks the decoder for a frame first and reads a packet only when it answers EAGAIN. The state
 * carries both end flags from call to call, so one stream needs the same state throughout.
 */
#include "StreamDecode.h"

DecodeResult DecodeNextFrame(AVFormatContext& input, AVCodecContext& decoder, AVPacket& packet, int nStream,
                             AVFrame& frame, StreamDecodeState& state, int& nError) noexcept
{
    for (;;) {
        const int received = avcodec_receive_frame(&decoder, &frame);
        if (received == 0)
            return DecodeResult::Frame;
        if (received == AVERROR_EOF || state.m_bDecoderDone)
            return DecodeResult::End;
        if (received != AVERROR(EAGAIN))
            return nError = received, DecodeResult::DecodeFailed;
        if (state.m_bInputDone) {
            // The null packet starts the draining: frames still held come out one per call, and
            // after that anything but a frame means End.
            avcodec_send_packet(&decoder, nullptr);
            state.m_bDecoderDone = true;
            continue;
        }
        const int read = av_read_frame(&input, &packet);
        if (read == AVERROR_EOF) {
            state.m_bInputDone = true;
            continue;
        }
        if (read < 0)
            return nError = read, DecodeResult::ReadFailed;
        if (packet.stream_index == nStream) {
            const int sent = avcodec_send_packet(&decoder, &packet);
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
                av_packet_unref(&packet);
                return nError = sent, DecodeResult::DecodeFailed;
            }
        }
        // Each packet read holds a reference, released here for skipped and dropped packets as
        // well.
        av_packet_unref(&packet);
    }
}
