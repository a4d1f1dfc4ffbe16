#include "CVideoWriter.h"

#include "MediaFrames.h"
#include "ToolError.h"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/opt.h>
}

CVideoWriter::CVideoWriter(const std::string& sPath, const OutputType& type, int nWidth, int nHeight,
                           int nRateNum, int nRateDen, int nThreads,
                           std::span<const std::pair<std::string, std::string>> tags)
    : m_oFile(sPath), m_nWidth(nWidth), m_nHeight(nHeight)
{
    AVFormatContext* muxer = nullptr;
    if (avformat_alloc_output_context2(&muxer, nullptr, type.m_sMuxer, nullptr) < 0 || !muxer)
        Fail(std::string("this FFmpeg has no ") + type.m_sMuxer + " muxer");
    m_pMuxer.reset(muxer);
    for (const auto& [key, value] : tags)
        if (av_dict_set(&m_pMuxer->metadata, key.c_str(), value.c_str(), 0) < 0)
            throw std::bad_alloc();
    OpenEncoder(type, nRateNum, nRateDen, nThreads);
    m_pStream = avformat_new_stream(m_pMuxer.get(), nullptr);
    if (!m_pStream)
        throw std::bad_alloc();
    avcodec_parameters_from_context(m_pStream->codecpar, m_pEncoder.get());
    m_pStream->time_base = m_pEncoder->time_base;
    m_pStream->avg_frame_rate = m_pEncoder->framerate;
    const std::string url = "file:" + m_oFile.TempPath();
    int result = avio_open(&m_pMuxer->pb, url.c_str(), AVIO_FLAG_WRITE);
    if (result < 0)
        Fail("cannot write: " + AvErrorText(result));
    if ((result = avformat_write_header(m_pMuxer.get(), nullptr)) < 0)
        Fail("cannot write: " + AvErrorText(result));
    m_pPicture = MakeAvFrame(type.m_nPixelFormat, nWidth, nHeight);
    m_pPacket = MakeAvPacket();
}

void CVideoWriter::Fail(const std::string& sCause) const
{
    throw CToolError(m_oFile.FinalPath(), sCause);
}

void CVideoWriter::OpenEncoder(const OutputType& type, int nRateNum, int nRateDen, int nThreads)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(type.m_sEncoder);
    if (!codec)
        Fail(std::string("this FFmpeg has no ") + type.m_sEncoder + " encoder");
    if (type.m_nPixelFormat == AV_PIX_FMT_YUV420P && std::string_view(type.m_sEncoder) == "libx264" &&
        (m_nWidth % 2 != 0 || m_nHeight % 2 != 0))
        Fail("H.264 needs an even width and height, not " + std::to_string(m_nWidth) + "x" +
             std::to_string(m_nHeight) + " (give --size)");
    m_pEncoder.reset(avcodec_alloc_context3(codec));
    if (!m_pEncoder)
        throw std::bad_alloc();
    AVCodecContext* encoder = m_pEncoder.get();
    encoder->width = m_nWidth;
    encoder->height = m_nHeight;
    encoder->pix_fmt = type.m_nPixelFormat;
    encoder->time_base = AVRational{nRateDen, nRateNum};
    encoder->framerate = AVRational{nRateNum, nRateDen};
    encoder->sample_aspect_ratio = AVRational{1, 1};
    encoder->thread_count = nThreads;
    encoder->color_range = AVCOL_RANGE_MPEG;
    if (m_pMuxer->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    if (std::string_view(type.m_sEncoder) == "libx264") {
        av_dict_set(&options, "preset", "fast", 0);
        av_dict_set(&options, "crf", "18", 0);
    } else {
        av_dict_set(&options, "crf", "30", 0);
        av_dict_set(&options, "b", "0", 0);
        av_dict_set(&options, "deadline", "good", 0);
        av_dict_set(&options, "cpu-used", "4", 0);
        av_dict_set(&options, "row-mt", "1", 0);
    }
    const int result = avcodec_open2(encoder, codec, &options);
    av_dict_free(&options);
    if (result < 0)
        Fail(std::string("cannot start the ") + type.m_sEncoder + " encoder: " + AvErrorText(result));
}

void CVideoWriter::Write(IVideoFrame* pFrame, int64_t nIndex)
{
    ComPtr<IVideoFrame> picture = m_oConverter.Convert(pFrame, CSP_I420, m_nWidth, m_nHeight);
    if (av_frame_make_writable(m_pPicture.get()) < 0)
        throw std::bad_alloc();
    CopyFrameToAv(picture.Get(), *m_pPicture);
    m_pPicture->pts = nIndex;
    Encode(m_pPicture.get());
}

void CVideoWriter::Encode(const AVFrame* pFrame)
{
    int result = avcodec_send_frame(m_pEncoder.get(), pFrame);
    if (result < 0)
        Fail("cannot encode: " + AvErrorText(result));
    for (;;) {
        result = avcodec_receive_packet(m_pEncoder.get(), m_pPacket.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return;
        if (result < 0)
            Fail("cannot encode: " + AvErrorText(result));
        av_packet_rescale_ts(m_pPacket.get(), m_pEncoder->time_base, m_pStream->time_base);
        m_pPacket->stream_index = m_pStream->index;
        result = av_interleaved_write_frame(m_pMuxer.get(), m_pPacket.get());
        if (result < 0)
            Fail("cannot write: " + AvErrorText(result));
    }
}

void CVideoWriter::Finish()
{
    Encode(nullptr);
    int result = av_write_trailer(m_pMuxer.get());
    if (result < 0)
        Fail("cannot write: " + AvErrorText(result));
    if ((result = avio_closep(&m_pMuxer->pb)) < 0)
        Fail("cannot write: " + AvErrorText(result));
    m_oFile.Commit();
}
