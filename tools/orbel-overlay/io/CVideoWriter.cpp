/*
 * Encodes pictures one at a time and muxes the packets with the sound into a temporary file. The
 * constructor does all the setup up to the container's header, so Write can be called at once.
 * Write converts a picture, stamps it with its index and passes it to Encode, which drains the
 * encoder and lets the audio track catch up before each video packet. Finish must come last: it
 * flushes the encoder and the sound, closes the file and only then commits it under its final
 * name.
 */
#include "CVideoWriter.h"

#include "AvColour.h"
#include "MediaFrames.h"
#include "ToolError.h"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

CVideoWriter::CVideoWriter(const std::string& sPath, const OutputType& type, int nWidth, int nHeight,
                           int nRateNum, int nRateDen, int nThreads, const VideoWriterOptions& options)
    : m_oFile(sPath), m_nWidth(nWidth), m_nHeight(nHeight), m_oColour(ResolvedColour(options.m_oColour, nHeight)),
      m_oEncoder(options.m_oEncoder ? *options.m_oEncoder : DefaultEncoder(type))
{
    AVFormatContext* muxer = nullptr;
    if (avformat_alloc_output_context2(&muxer, nullptr, type.m_sMuxer, nullptr) < 0 || !muxer)
        Fail(std::string("this FFmpeg has no ") + type.m_sMuxer + " muxer");
    m_pMuxer.reset(muxer);
    for (const auto& [key, value] : options.m_oTags)
        if (av_dict_set(&m_pMuxer->metadata, key.c_str(), value.c_str(), 0) < 0)
            throw std::bad_alloc();
    // The muxer has to exist by now, because OpenEncoder reads its format flags.
    OpenEncoder(nRateNum, nRateDen, nThreads);
    m_pStream = avformat_new_stream(m_pMuxer.get(), nullptr);
    if (!m_pStream)
        throw std::bad_alloc();
    // Copied only after the encoder is open, since opening it fills in the codec headers that the
    // container stores.
    avcodec_parameters_from_context(m_pStream->codecpar, m_pEncoder.get());
    m_pStream->time_base = m_pEncoder->time_base;
    m_pStream->avg_frame_rate = m_pEncoder->framerate;
    // The header fixes the container's streams, so the audio track gets the muxer before the
    // header is written.
    m_pAudio = std::make_unique<CAudioTrack>(options.m_oAudio, options.m_oSpan, m_pMuxer.get(), m_oFile.FinalPath());
    // The "file:" prefix keeps FFmpeg from reading a path with a colon in it as a protocol name.
    const std::string url = "file:" + m_oFile.TempPath();
    int result = avio_open(&m_pMuxer->pb, url.c_str(), AVIO_FLAG_WRITE);
    if (result < 0)
        Fail("cannot write: " + AvErrorText(result));
    // Writing the header may change the stream's time base, which is why Encode rescales each
    // packet instead of relying on the value set above.
    if ((result = avformat_write_header(m_pMuxer.get(), nullptr)) < 0)
        Fail("cannot write: " + AvErrorText(result));
    if (m_oEncoder.m_nPixelFormat == AV_PIX_FMT_YUV420P) {
        m_pPicture = MakeAvFrame(AV_PIX_FMT_YUV420P, nWidth, nHeight);
    } else {
        m_pPicture = MakeAvFrame(AV_PIX_FMT_BGRA, nWidth, nHeight);
        m_oScaler.emplace(m_oEncoder.m_nPixelFormat, nWidth, nHeight, m_oColour);
    }
    m_pPacket = MakeAvPacket();
}

void CVideoWriter::Fail(const std::string& sCause) const
{
    throw CToolError(m_oFile.FinalPath(), sCause);
}

void CVideoWriter::CheckSize(const AVPixFmtDescriptor& layout) const
{
    // Only these two encoders are held to even sizes here. At 641x480, 4:2:0 and 4:2:2 are refused
    // for the odd width and 4:4:4 passes; at 640x481 only 4:2:0 is refused, as 4:2:2 halves the
    // width alone.
    const std::string_view encoder = m_oEncoder.m_pCodec->m_sEncoder;
    if (encoder != "libx264" && encoder != "libx265")
        return;
    if ((layout.log2_chroma_w > 0 && m_nWidth % 2 != 0) || (layout.log2_chroma_h > 0 && m_nHeight % 2 != 0))
        Fail(std::string(m_oEncoder.m_pCodec->m_sDescription) + " in " + layout.name + " needs an even " +
             (layout.log2_chroma_h > 0 ? "width and height" : "width") + ", not " + std::to_string(m_nWidth) + "x" +
             std::to_string(m_nHeight) + " (give --size)");
}

void CVideoWriter::OpenEncoder(int nRateNum, int nRateDen, int nThreads)
{
    const CodecDefinition& definition = *m_oEncoder.m_pCodec;
    const AVCodec& codec = RequireEncoder(definition);
    const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(m_oEncoder.m_nPixelFormat);
    if (!layout)
        Fail("has no pixel layout to encode");
    CheckSize(*layout);
    m_pEncoder.reset(avcodec_alloc_context3(&codec));
    if (!m_pEncoder)
        throw std::bad_alloc();
    AVCodecContext* encoder = m_pEncoder.get();
    encoder->width = m_nWidth;
    encoder->height = m_nHeight;
    encoder->pix_fmt = m_oEncoder.m_nPixelFormat;
    // One tick is one frame, so a frame's index serves as its timestamp: at 30000/1001 frames per
    // second, index 30 falls at 30 * 1001 / 30000 = 1.001 s.
    encoder->time_base = AVRational{nRateDen, nRateNum};
    encoder->framerate = AVRational{nRateNum, nRateDen};
    encoder->sample_aspect_ratio = AVRational{1, 1};
    encoder->thread_count = nThreads;
    TagEncoder(*encoder, m_oColour);
    // Containers with this flag keep the codec headers once, in their own header. The encoder must
    // be told before it is opened.
    if (m_pMuxer->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    AddEncoderOptions(m_oEncoder, &options);
    const int result = avcodec_open2(encoder, &codec, &options);
    // avcodec_open2 leaves the options it did not use in the dictionary, so it is freed before the
    // result is tested, on success and failure alike.
    av_dict_free(&options);
    if (result < 0)
        Fail(std::string("cannot start the ") + definition.m_sEncoder + " encoder: " + AvErrorText(result));
}

AVFrame& CVideoWriter::Picture(IVideoFrame* pFrame)
{
    // With a scaler the picture passes through BGRA and libswscale makes the encoder's layout;
    // without one the converter delivers 4:2:0 directly.
    const LONG code = m_oScaler ? CSP_BGRA : CSP_I420;
    ComPtr<IVideoFrame> picture = m_oConverter.Convert(pFrame, code, m_nWidth, m_nHeight, &m_oColour);
    // The encoder may still hold a reference to the previous picture's buffer. This gives the
    // frame a buffer of its own in that case, so that copying does not overwrite a picture waiting
    // to be encoded.
    if (av_frame_make_writable(m_pPicture.get()) < 0)
        throw std::bad_alloc();
    CopyFrameToAv(picture.Get(), *m_pPicture);
    return m_oScaler ? m_oScaler->Convert(*m_pPicture) : *m_pPicture;
}

void CVideoWriter::Write(IVideoFrame* pFrame, int64_t nIndex)
{
    AVFrame& picture = Picture(pFrame);
    picture.pts = nIndex;
    // Some encoders (ProRes) write the colour of each picture into its header.
    picture.color_range = m_pEncoder->color_range;
    picture.colorspace = m_pEncoder->colorspace;
    picture.color_primaries = m_pEncoder->color_primaries;
    picture.color_trc = m_pEncoder->color_trc;
    Encode(&picture);
}

void CVideoWriter::Encode(const AVFrame* pFrame)
{
    int result = avcodec_send_frame(m_pEncoder.get(), pFrame);
    if (result < 0)
        Fail("cannot encode: " + AvErrorText(result));
    // One picture may yield no packet or several. Draining until EAGAIN (more input needed) or EOF
    // (flushed) leaves the encoder ready to accept the next picture.
    for (;;) {
        result = avcodec_receive_packet(m_pEncoder.get(), m_pPacket.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return;
        if (result < 0)
            Fail("cannot encode: " + AvErrorText(result));
        // If the muxer settled on 1/12800 for a 25 fps video, timestamp 3 becomes 3 * 12800 / 25 =
        // 1536.
        av_packet_rescale_ts(m_pPacket.get(), m_pEncoder->time_base, m_pStream->time_base);
        m_pPacket->stream_index = m_pStream->index;
        // The sound due before this picture goes first, so that the muxer need not hold
        // pictures back waiting for it.
        const int64_t time = m_pPacket->dts != AV_NOPTS_VALUE ? m_pPacket->dts : m_pPacket->pts;
        if (time != AV_NOPTS_VALUE)
            m_pAudio->WriteUntil(static_cast<double>(time) * av_q2d(m_pStream->time_base));
        // This call takes over the packet's data and leaves the packet blank, so the same one can
        // be filled again on the next turn.
        result = av_interleaved_write_frame(m_pMuxer.get(), m_pPacket.get());
        if (result < 0)
            Fail("cannot write: " + AvErrorText(result));
    }
}

void CVideoWriter::Finish()
{
    // The flush brings out the delayed pictures, whose packets still pull in sound, so the audio
    // track is finished after it and the trailer follows both.
    Encode(nullptr);
    m_pAudio->Finish();
    int result = av_write_trailer(m_pMuxer.get());
    if (result < 0)
        Fail("cannot write: " + AvErrorText(result));
    // Closing writes out what is still buffered, so a write error can first appear here. Any
    // failure throws before Commit is reached.
    if ((result = avio_closep(&m_pMuxer->pb)) < 0)
        Fail("cannot write: " + AvErrorText(result));
    m_oFile.Commit();
}
