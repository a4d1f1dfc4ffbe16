/*
 * Joins rendered segments into one video by copying their video packets without re-encoding.
 * Construction opens the parts, reads each through once to record which frame every video packet
 * holds, sorts them by segment number and checks that they cover the render without gap or
 * overlap. Write vets the output name against the type and the inputs; WriteTo then reads the
 * parts a second time, gives the packets new times from the recorded indexes and interleaves one
 * sound track made for the whole span. The file is committed only after the trailer is written and
 * the output closed.
 */
#include "CPartJoin.h"

#include "CTempFile.h"
#include "Interrupt.h"
#include "OutputOverInput.h"
#include "OutputTarget.h"
#include "ToolError.h"

#include "platform/gdiplus/NumberConversion.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/mathematics.h>
}

namespace {

std::string FrameText(int64_t n)
{
    return "frame " + std::to_string(n);
}

// The frame nearest a packet's time, counted from the stream's start (a container may
// keep times in coarser units than frames); saturated for any time a file holds.
int64_t FrameIndex(int64_t nPts, const AVStream& stream, AVRational frame)
{
    const double origin = stream.start_time != AV_NOPTS_VALUE ? static_cast<double>(stream.start_time) : 0.0;
    // With a time base of 1/1000 and 30 frames a second, frame 1 is stored at 33; 0.033 s is 0.99
    // frames and rounds to 1. Cutting off the fraction instead would give 0.
    return OrbelGdiplus::SaturateToInt64(
        std::round((static_cast<double>(nPts) - origin) * av_q2d(stream.time_base) / av_q2d(frame)));
}

} // namespace

CPartJoin::CPartJoin(const std::vector<std::string>& parts)
{
    if (parts.empty())
        throw CToolError("join", "needs the parts to join (PART.mkv ...)", 2);
    for (const std::string& path : parts)
        m_oParts.push_back(OpenPart(path));
    // Parts may be named in any order. The stable sort keeps two files of the same segment in the
    // order given, so CheckFit reports the later one as the repeat.
    std::stable_sort(m_oParts.begin(), m_oParts.end(),
                     [](const Part& a, const Part& b) { return a.m_oInfo.m_nSegment < b.m_oInfo.m_nSegment; });
    // Needs the sorted order. It runs before the audio choice is read, when the parts are known to
    // describe one render.
    CheckFit();
    m_oAudio = AudioChoiceOf(Render().m_sAudio, Render().m_sBackground);
}

CPartJoin::Part CPartJoin::OpenPart(const std::string& sPath)
{
    Part part;
    part.m_sPath = sPath;
    AVDictionary* options = nullptr;
    // The whitelist lets the demuxer open files only, and the file: prefix below makes a name with
    // a colon, such as take:2.mkv, a path instead of a protocol.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* context = nullptr;
    const std::string url = "file:" + sPath;
    const int opened = avformat_open_input(&context, url.c_str(), nullptr, &options);
    // avformat_open_input leaves the options it did not use in the dictionary, and freeing them is
    // the caller's task.
    av_dict_free(&options);
    // Ownership passes before the result is tested, so the throws below also close the input;
    // after a failed open the pointer is null.
    part.m_pInput.reset(context);
    if (opened < 0)
        throw CToolError(sPath, opened == AVERROR_INVALIDDATA ? "is not a part written by orbel-overlay render --segment"
                                                              : "cannot open: " + AvErrorText(opened));
    if (avformat_find_stream_info(context, nullptr) < 0)
        throw CToolError(sPath, "is not a part written by orbel-overlay render --segment");
    part.m_oInfo = PartInfoFromTags(sPath, context->metadata);
    part.m_nStream = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (part.m_nStream < 0)
        throw CToolError(sPath, "is a damaged part: it holds no video");
    ReadIndexes(part);
    return part;
}

// Lists the frame index of each video packet in file order, which is decoding order. With
// reordered pictures that differs from the order shown, for example 0, 2, 1, 3. DecodingDelay and
// WriteTo both depend on this list.
void CPartJoin::ReadIndexes(Part& part)
{
    const AVStream* stream = part.m_pInput->streams[part.m_nStream];
    // Seconds per frame, the rate turned over: 30000/1001 frames a second becomes 1001/30000.
    const AVRational frame{part.m_oInfo.m_nRateDen, part.m_oInfo.m_nRateNum};
    AvPacket packet = MakeAvPacket();
    while (av_read_frame(part.m_pInput.get(), packet.get()) >= 0) {
        ThrowIfInterrupted();
        // The fields needed later are read out first, because av_packet_unref resets the packet.
        const bool ours = packet->stream_index == part.m_nStream;
        const bool key = (packet->flags & AV_PKT_FLAG_KEY) != 0;
        const int64_t pts = packet->pts;
        av_packet_unref(packet.get());
        if (!ours)
            continue;
        // In the joined file this packet follows the previous part's last one, so a first picture
        // that is not a key frame would be decoded against pictures of another part.
        if (part.m_oIndexes.empty() && !key)
            throw CToolError(part.m_sPath, "does not start on a key frame; it cannot be joined without re-encoding");
        if (pts == AV_NOPTS_VALUE)
            throw CToolError(part.m_sPath, "is a damaged part: a frame has no time");
        const int64_t index = FrameIndex(pts, *stream, frame);
        // Tested before adding, so the list never grows past the count in the tags, however many
        // packets the file holds.
        if (static_cast<int64_t>(part.m_oIndexes.size()) >= part.m_oInfo.m_nFrames)
            throw CToolError(part.m_sPath, "is a damaged part: it holds more frames than its tags say, " +
                                               std::to_string(part.m_oInfo.m_nFrames));
        part.m_oIndexes.push_back(index);
    }
    // A read error ends the loop above just as the end of the file does; a part cut short shows up
    // here as too few frames.
    if (static_cast<int64_t>(part.m_oIndexes.size()) != part.m_oInfo.m_nFrames)
        throw CToolError(part.m_sPath, "is a damaged part: it holds " + std::to_string(part.m_oIndexes.size()) +
                                           " frames, its tags say " + std::to_string(part.m_oInfo.m_nFrames));
    // Every frame of the span exactly once.
    std::vector<int64_t> sorted = part.m_oIndexes;
    // Once sorted, the indexes must be 0, 1, 2 and so on: 0, 2, 1, 3 passes, while 0, 1, 1, 3 has
    // the right count but fails at position 2.
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < sorted.size(); ++i)
        if (sorted[i] != static_cast<int64_t>(i))
            throw CToolError(part.m_sPath, "is a damaged part: its frames' times are not those of its " +
                                               std::to_string(part.m_oInfo.m_nFrames) + " frames");
}

// Expects the parts sorted by segment. The first loop proves that they share one render and one
// set of encoder headers, which lets the second loop and the final tests use the first part's
// totals for the whole set.
void CPartJoin::CheckFit() const
{
    const Part& head = m_oParts.front();
    const AVCodecParameters* headCodec = head.m_pInput->streams[head.m_nStream]->codecpar;
    for (size_t i = 1; i < m_oParts.size(); ++i) {
        const Part& part = m_oParts[i];
        const std::string difference = RenderDifference(head.m_oInfo, part.m_oInfo);
        if (!difference.empty())
            throw CToolError(part.m_sPath, "is a part of another render than " + head.m_sPath + ": " + difference +
                                               " differs");
        // The output has a single video header, copied from the first part, so the extradata must
        // match byte for byte or later packets would be decoded with the wrong headers.
        const AVCodecParameters* codec = part.m_pInput->streams[part.m_nStream]->codecpar;
        if (codec->codec_id != headCodec->codec_id || codec->width != headCodec->width ||
            codec->height != headCodec->height || codec->extradata_size != headCodec->extradata_size ||
            (codec->extradata_size > 0 &&
             !std::equal(codec->extradata, codec->extradata + codec->extradata_size, headCodec->extradata)))
            throw CToolError(part.m_sPath, "has other encoder headers than " + head.m_sPath +
                                               "; render every part with the same tool and settings");
    }
    const int64_t count = head.m_oInfo.m_nSegments;
    // The first frame not yet covered. Parts of 100 and 50 frames must begin at 0 and 100, and
    // leave it at 150.
    int64_t end = 0;
    for (size_t i = 0; i < m_oParts.size(); ++i) {
        const Part& part = m_oParts[i];
        const std::string name = "segment " + std::to_string(part.m_oInfo.m_nSegment) + " of " + std::to_string(count);
        // Comes before the test for a missing segment: with segments 0, 1, 1 the third part would
        // otherwise be reported as segment 2 missing.
        if (i > 0 && part.m_oInfo.m_nSegment == m_oParts[i - 1].m_oInfo.m_nSegment)
            throw CToolError(part.m_sPath, "is " + name + " again (so is " + m_oParts[i - 1].m_sPath + ")");
        if (part.m_oInfo.m_nSegment != static_cast<int64_t>(i))
            throw CToolError(part.m_sPath, "is " + name + ", but segment " + std::to_string(i) + " of " +
                                               std::to_string(count) + " is missing");
        if (part.m_oInfo.m_nFirstFrame > end)
            throw CToolError(part.m_sPath, "begins at " + FrameText(part.m_oInfo.m_nFirstFrame) +
                                               ": a gap after " + FrameText(end - 1));
        if (part.m_oInfo.m_nFirstFrame < end)
            throw CToolError(part.m_sPath, "begins at " + FrameText(part.m_oInfo.m_nFirstFrame) +
                                               ": it overlaps the frames up to " + FrameText(end - 1));
        end = part.m_oInfo.m_nFirstFrame + part.m_oInfo.m_nFrames;
    }
    // The loop has shown that the numbers run from 0 without a hole, so a short list lacks only
    // its tail: two parts of four report segment 2 and after.
    if (static_cast<int64_t>(m_oParts.size()) != count)
        throw CToolError(m_oParts.back().m_sPath, "is segment " + std::to_string(m_oParts.size() - 1) + " of " +
                                                      std::to_string(count) + ": segment " +
                                                      std::to_string(m_oParts.size()) + " and after are missing");
    // A full set of segment numbers does not prove that the frames reach the render's end, so the
    // covered length is compared too.
    if (end != head.m_oInfo.m_nTotalFrames)
        throw CToolError(m_oParts.back().m_sPath, "ends at " + FrameText(end - 1) + ", not at the render's last, " +
                                                      FrameText(head.m_oInfo.m_nTotalFrames - 1));
}

// The furthest any packet's position in decoding order runs ahead of its frame index, over all
// parts. For 0, 2, 1, 3, position 2 holds frame 1, so the delay is 1 and the decoding times become
// -1, 0, 1, 2, none later than its own picture's time. One value serves all parts, so decoding
// times keep rising by one frame across each seam.
int64_t CPartJoin::DecodingDelay() const
{
    int64_t delay = 0;
    for (const Part& part : m_oParts)
        for (size_t j = 0; j < part.m_oIndexes.size(); ++j)
            delay = std::max(delay, static_cast<int64_t>(j) - part.m_oIndexes[j]);
    return delay;
}

std::unique_ptr<CAudioTrack> CPartJoin::AddAudio(AVFormatContext* pMuxer, const std::string& sOutput) const
{
    // One track over the whole span, so that the sound has no seams between parts.
    const PartInfo& render = Render();
    // The length is frames times seconds per frame, computed in double so that no fraction is
    // lost: 300 frames at 30000/1001 last 10.01 s.
    const AudioSpan span{render.m_dStart,
                         static_cast<double>(render.m_nTotalFrames) * render.m_nRateDen / render.m_nRateNum};
    return std::make_unique<CAudioTrack>(m_oAudio, span, pMuxer, sOutput);
}

void CPartJoin::Write(const std::string& sOutput)
{
    // The type and the clash with inputs are tested before the temporary file is made, so a
    // refused output name creates nothing.
    const OutputTarget target = OutputTargetOf(sOutput);
    CheckOutput(sOutput, target);
    std::vector<NamedInput> inputs;
    for (const Part& part : m_oParts)
        inputs.push_back({"a part", part.m_sPath});
    if (m_oAudio.m_nSource == AudioSource::File)
        inputs.push_back({"the audio", m_oAudio.m_sPath});
    RefuseOutputOverInputs(sOutput, target.m_nKind, 1, inputs);
    CTempFile file(sOutput);
    WriteTo(file);
}

namespace {

// The video outputs whose container takes the codec: ".mp4, .mov or .mkv".
std::string ContainersOf(AVCodecID nCodec)
{
    std::vector<std::string> names;
    for (const char* extension : {".mp4", ".mov", ".mkv", ".webm"}) {
        // The made-up name "a.mp4" serves only to look up the type, and through it the muxer, that
        // belongs to the extension.
        const AVOutputFormat* format = av_guess_format(OutputTargetOf(std::string("a") + extension).m_pType->m_sMuxer,
                                                       nullptr, nullptr);
        if (format && avformat_query_codec(format, nCodec, FF_COMPLIANCE_NORMAL) == 1)
            names.emplace_back(extension);
    }
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return text.empty() ? "none of the tool's containers" : text;
}

} // namespace

void CPartJoin::CheckOutput(const std::string& sOutput, const OutputTarget& target) const
{
    // Must come first, because the tests below read through m_pType.
    if (!target.m_pType)
        throw CToolError(sOutput, "unknown output type; join writes .mp4, .mov, .mkv or .webm");
    if (target.m_nKind != OutputKind::Video)
        throw CToolError(sOutput, "join writes a video (.mp4, .mov, .mkv, .webm), not images");
    const Part& head = m_oParts.front();
    const AVCodecParameters* codec = head.m_pInput->streams[head.m_nStream]->codecpar;
    const AVOutputFormat* format = av_guess_format(target.m_pType->m_sMuxer, nullptr, nullptr);
    if (!format)
        throw CToolError(sOutput, std::string("this FFmpeg has no ") + target.m_pType->m_sMuxer + " muxer");
    // A negative answer means the muxer cannot tell; it is refused like a plain no.
    if (avformat_query_codec(format, codec->codec_id, FF_COMPLIANCE_NORMAL) != 1)
        throw CToolError(sOutput, std::string("cannot take the parts' ") + avcodec_get_name(codec->codec_id) +
                                      " video (" + target.m_pType->m_sDescription + "); join into " +
                                      ContainersOf(codec->codec_id));
}

void CPartJoin::WriteTo(CTempFile& file)
{
    const std::string& sOutput = file.FinalPath();
    const OutputTarget target = OutputTargetOf(sOutput);
    CheckOutput(sOutput, target);
    const Part& head = m_oParts.front();
    const AVCodecParameters* codec = head.m_pInput->streams[head.m_nStream]->codecpar;
    const AVOutputFormat* format = av_guess_format(target.m_pType->m_sMuxer, nullptr, nullptr);
    AVFormatContext* context = nullptr;
    if (avformat_alloc_output_context2(&context, format, nullptr, nullptr) < 0 || !context)
        throw std::bad_alloc();
    AvOutput muxer(context);
    AVStream* stream = avformat_new_stream(muxer.get(), nullptr);
    if (!stream || avcodec_parameters_copy(stream->codecpar, codec) < 0)
        throw std::bad_alloc();
    // Codec tags belong to a container, and one copied from a part may not suit the output's; 0
    // lets the muxer pick its own.
    stream->codecpar->codec_tag = 0;
    // A VP9 alpha plane travels beside the pictures, which the decoder of the parts' header
    // does not see; the muxer marks the plane for pictures with alpha.
    const AVDictionaryEntry* alpha =
        av_dict_get(head.m_pInput->streams[head.m_nStream]->metadata, "alpha_mode", nullptr, 0);
    if (alpha && std::string_view(alpha->value) == "1" && codec->codec_id == AV_CODEC_ID_VP9)
        stream->codecpar->format = AV_PIX_FMT_YUVA420P;
    const AVRational frame{head.m_oInfo.m_nRateDen, head.m_oInfo.m_nRateNum};
    // Only a proposal: avformat_write_header may choose another time base, which is why packets
    // are rescaled from frame to stream->time_base below.
    stream->time_base = frame;
    stream->avg_frame_rate = av_inv_q(frame);
    // Destroyed before the muxer, which owns its stream.
    const std::unique_ptr<CAudioTrack> audio = AddAudio(muxer.get(), sOutput);
    // The sound's stream is already added at this point, as the header written below fixes the set
    // of streams.
    const std::string url = "file:" + file.TempPath();
    int result = avio_open(&muxer->pb, url.c_str(), AVIO_FLAG_WRITE);
    if (result < 0 || (result = avformat_write_header(muxer.get(), nullptr)) < 0)
        throw CToolError(sOutput, "cannot write: " + AvErrorText(result));

    const int64_t delay = DecodingDelay();
    AvPacket packet = MakeAvPacket();
    for (Part& part : m_oParts) {
        const AVStream* source = part.m_pInput->streams[part.m_nStream];
        const int64_t origin = source->start_time != AV_NOPTS_VALUE ? source->start_time : 0;
        // The constructor's pass left each input at its end, so it has to go back before the
        // second reading.
        if (av_seek_frame(part.m_pInput.get(), part.m_nStream, origin, AVSEEK_FLAG_BACKWARD) < 0)
            throw CToolError(part.m_sPath, "cannot read it again from its start");
        const int64_t first = part.m_oInfo.m_nFirstFrame;
        size_t j = 0;
        while ((result = av_read_frame(part.m_pInput.get(), packet.get())) >= 0) {
            ThrowIfInterrupted();
            if (packet->stream_index != part.m_nStream) {
                av_packet_unref(packet.get());
                continue;
            }
            // The new times come from the recorded indexes, so this reading must meet the same
            // frames in the same order as the first; otherwise packets would get the times of
            // other frames.
            if (j >= part.m_oIndexes.size() || packet->pts == AV_NOPTS_VALUE ||
                FrameIndex(packet->pts, *source, frame) != part.m_oIndexes[j]) {
                av_packet_unref(packet.get());
                throw CToolError(part.m_sPath, "changed while it was joined");
            }
            // Times are counted in frames of the whole render here. With first 100 and delay 1,
            // the packet at position 2 holding frame 1 gets pts 101 and dts 101.
            packet->pts = first + part.m_oIndexes[j];
            packet->dts = first + static_cast<int64_t>(j) - delay;
            packet->duration = 1;
            packet->stream_index = stream->index;
            // Marks the byte position as unknown, since the old one referred to the part's file.
            packet->pos = -1;
            av_packet_rescale_ts(packet.get(), frame, stream->time_base);
            ++j;
            // Sound due before this packet is written first, which keeps the two streams close
            // together in the file. It must precede the write below, which takes over the packet
            // and leaves it blank, dts included.
            audio->WriteUntil(static_cast<double>(packet->dts) * av_q2d(stream->time_base));
            if ((result = av_interleaved_write_frame(muxer.get(), packet.get())) < 0)
                throw CToolError(sOutput, "cannot write: " + AvErrorText(result));
        }
        // The loop ends on any negative result, and only the end of the file is a normal one.
        if (result != AVERROR_EOF)
            throw CToolError(part.m_sPath, "cannot read: " + AvErrorText(result));
        if (j != part.m_oIndexes.size())
            throw CToolError(part.m_sPath, "changed while it was joined");
    }
    // Sound still due after the last picture has to be written before the trailer, which ends the
    // file.
    audio->Finish();
    // Closing is tested as well, because buffered bytes may fail to reach the disk only then; the
    // commit below must not follow such a failure.
    if ((result = av_write_trailer(muxer.get())) < 0 || (result = avio_closep(&muxer->pb)) < 0)
        throw CToolError(sOutput, "cannot write: " + AvErrorText(result));
    file.Commit();
}
