/*
 * Lists the key frame times of a video, counted from the stream's start. OpenQuietly opens the
 * file, and KeyFrameSeconds then takes one of two paths: the demuxer's index when it has several
 * entries, or a read through all packets. Failures to open or to find a video stream give an empty
 * list.
 */
#include "KeyFrameScan.h"

#include "FfmpegHandles.h"

extern "C" {
#include <libavutil/dict.h>
}

namespace {

AvInput OpenQuietly(const std::string& sPath)
{
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "pattern_type", "none", 0);
    AVFormatContext* context = nullptr;
    const std::string url = "file:" + sPath;
    const int result = avformat_open_input(&context, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    AvInput input(context);
    // A failed open frees the context and leaves it null, so the result must be tested before the
    // streams are probed.
    if (result < 0 || avformat_find_stream_info(input.get(), nullptr) < 0)
        return nullptr;
    return input;
}

} // namespace

std::vector<double> KeyFrameSeconds(const std::string& sPath)
{
    std::vector<double> seconds;
    AvInput input = OpenQuietly(sPath);
    if (!input)
        return seconds;
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0)
        return seconds;
    AVStream* stream = input->streams[index];
    const double unit = av_q2d(stream->time_base);
    const int64_t origin = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    AvPacket packet = MakeAvPacket();
    const int entries = avformat_index_get_entries_count(stream);
    if (entries > 1) {
        // Index entries may hold decoding times: shifted by the first key packet's
        // presentation delay, which a stream's encoder keeps.
        double delay = 0.0;
        // Reads up to the first key packet of the video stream; if that one lacks a timestamp, the
        // delay stays 0.
        while (av_read_frame(input.get(), packet.get()) >= 0) {
            const bool key = packet->stream_index == index && (packet->flags & AV_PKT_FLAG_KEY);
            if (key && packet->pts != AV_NOPTS_VALUE && packet->dts != AV_NOPTS_VALUE)
                delay = static_cast<double>(packet->pts) - static_cast<double>(packet->dts);
            av_packet_unref(packet.get());
            if (key)
                break;
        }
        for (int i = 0; i < entries; ++i) {
            const AVIndexEntry* entry = avformat_index_get_entry(stream, i);
            // With a time base of 1/10, delay 2 and origin 2, an entry at 10 gives (10 + 2 - 2) /
            // 10 = 1.0 second.
            if (entry && (entry->flags & AVINDEX_KEYFRAME) && entry->timestamp != AV_NOPTS_VALUE)
                seconds.push_back((static_cast<double>(entry->timestamp) + delay - static_cast<double>(origin)) * unit);
        }
        return seconds;
    }
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        // Presentation times are at hand here, so no delay is added; key packets without one are
        // skipped.
        if (packet->stream_index == index && (packet->flags & AV_PKT_FLAG_KEY) && packet->pts != AV_NOPTS_VALUE)
            seconds.push_back((static_cast<double>(packet->pts) - static_cast<double>(origin)) * unit);
        av_packet_unref(packet.get());
    }
    return seconds;
}
