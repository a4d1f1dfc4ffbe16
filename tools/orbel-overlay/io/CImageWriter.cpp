/*
 * Encodes still pictures in memory and writes the finished bytes to files that get their final
 * names only on commit. CImageEncoder brings a media frame or raw RGB rows into its type's pixel
 * format, then runs a codec context made for that one picture. CImageWriter opens its first file
 * at construction, adds one for each later frame of a sequence and commits them together in
 * Finish.
 */
#include "CImageWriter.h"

#include "CSequencePattern.h"
#include "LeftoverSweep.h"
#include "ToolError.h"

#include <cstring>

namespace {

// RGB24 is also the layout EncodeRgb receives, so WritePng encodes without going through the
// scaler.
constexpr OutputType kPngType = {".png", false, nullptr, "png", AV_PIX_FMT_RGB24, "PNG image"};

} // namespace

CImageEncoder::CImageEncoder(const OutputType& type) : m_oType(type) {}

std::vector<uint8_t> CImageEncoder::Encode(IVideoFrame* pFrame)
{
    LONG width = 0, height = 0;
    pFrame->GetWidth(&width);
    pFrame->GetHeight(&height);
    // Made on first use, so a caller of EncodeRgb alone, such as WritePng, never creates the media
    // components.
    if (!m_oConverter)
        m_oConverter.emplace();
    ComPtr<IVideoFrame> bgra = m_oConverter->Convert(pFrame, CSP_BGRA, width, height);
    AvFrame picture = MakeAvFrame(AV_PIX_FMT_BGRA, width, height);
    CopyFrameToAv(bgra.Get(), *picture);
    return EncodePicture(m_oScaler.Convert(*picture, m_oType.m_nPixelFormat));
}

std::vector<uint8_t> CImageEncoder::EncodeRgb(const uint8_t* pRgb, int nWidth, int nHeight)
{
    AvFrame picture = MakeAvFrame(AV_PIX_FMT_RGB24, nWidth, nHeight);
    // Copied row by row because FFmpeg may pad its rows: a width of 5 has 15 bytes per source row,
    // while linesize[0] can be larger.
    for (int y = 0; y < nHeight; ++y)
        std::memcpy(picture->data[0] + static_cast<ptrdiff_t>(y) * picture->linesize[0],
                    pRgb + static_cast<size_t>(y) * nWidth * 3, static_cast<size_t>(nWidth) * 3);
    if (m_oType.m_nPixelFormat == AV_PIX_FMT_RGB24)
        return EncodePicture(*picture);
    return EncodePicture(m_oScaler.Convert(*picture, m_oType.m_nPixelFormat));
}

std::vector<uint8_t> CImageEncoder::EncodePicture(const AVFrame& picture)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(m_oType.m_sEncoder);
    if (!codec)
        throw CToolError(m_oType.m_sEncoder, "this FFmpeg has no such encoder");
    AvCodec encoder(avcodec_alloc_context3(codec));
    if (!encoder)
        throw std::bad_alloc();
    encoder->width = picture.width;
    encoder->height = picture.height;
    encoder->pix_fmt = static_cast<AVPixelFormat>(picture.format);
    encoder->time_base = AVRational{1, 25};
    if (std::string_view(m_oType.m_sEncoder) == "mjpeg") {
        // Asks for a constant quantiser instead of a bit rate. global_quality is in lambda units,
        // hence the factor on quantiser 2, which is near the fine end of the scale.
        encoder->flags |= AV_CODEC_FLAG_QSCALE;
        encoder->global_quality = FF_QP2LAMBDA * 2;
    }
    int result = avcodec_open2(encoder.get(), codec, nullptr);
    if (result < 0)
        throw CToolError(m_oType.m_sEncoder, "cannot start the encoder: " + AvErrorText(result));
    AvPacket packet = MakeAvPacket();
    std::vector<uint8_t> bytes;
    result = avcodec_send_frame(encoder.get(), &picture);
    // The null frame ends the input, so the encoder gives up any picture it holds back and the
    // loop below runs to AVERROR_EOF.
    if (result >= 0)
        avcodec_send_frame(encoder.get(), nullptr);
    while (result >= 0 && (result = avcodec_receive_packet(encoder.get(), packet.get())) >= 0) {
        bytes.insert(bytes.end(), packet->data, packet->data + packet->size);
        av_packet_unref(packet.get());
    }
    // Only a complete drain counts as success; a failed send skips the loop and arrives here with
    // its own error.
    if (result != AVERROR_EOF || bytes.empty())
        throw CToolError(m_oType.m_sEncoder, "cannot encode the image: " + AvErrorText(result));
    return bytes;
}

CImageWriter::CImageWriter(std::string sPath, const OutputType& type, OutputKind nKind, int64_t nFirstNumber)
    : m_sPath(std::move(sPath)), m_nKind(nKind), m_nFirstNumber(nFirstNumber), m_oEncoder(type)
{
    // A sequence whose files share a folder has its leftovers swept once, not per file.
    if (m_nKind == OutputKind::ImageSequence && CSequencePattern(m_sPath).NumberInLeaf()) {
        RemoveSequenceLeftovers(m_sPath);
        m_nSweep = CTempFile::Sweep::AlreadySwept;
    }
    // The first file proves the folder writable before any decoding.
    m_oFiles.emplace_back(m_nKind == OutputKind::Image ? m_sPath : SequenceFileName(m_sPath, m_nFirstNumber + 1), m_nSweep);
}

// Index 0 goes into the file the constructor opened. With m_nFirstNumber 100 that is number 101,
// and index 3 opens number 104.
void CImageWriter::Write(IVideoFrame* pFrame, int64_t nIndex)
{
    const std::vector<uint8_t> bytes = m_oEncoder.Encode(pFrame);
    if (m_nKind == OutputKind::Image || nIndex == 0) {
        m_oFiles.front().WriteAll(bytes.data(), bytes.size());
        return;
    }
    m_oFiles.emplace_back(SequenceFileName(m_sPath, m_nFirstNumber + nIndex + 1), m_nSweep);
    m_oFiles.back().WriteAll(bytes.data(), bytes.size());
}

void CImageWriter::Finish()
{
    for (CTempFile& file : m_oFiles)
        file.Commit();
}

void WritePng(const std::string& sPath, const uint8_t* pRgb, int nWidth, int nHeight)
{
    CTempFile file(sPath);
    CImageEncoder encoder(kPngType);
    const std::vector<uint8_t> bytes = encoder.EncodeRgb(pRgb, nWidth, nHeight);
    file.WriteAll(bytes.data(), bytes.size());
    file.Commit();
}
