/*
 * Decodes a video or picture file one picture ahead of the one shown, which tells it when to step
 * on and when the input has ended. Open brings the stream to the start time; PictureAt then moves
 * forward as the requested time grows. Nothing seeks back afterwards, so a time earlier than the
 * last one gets the picture already shown. The two frames trade places by swapping, and DecodeNext
 * writes into the next one.
 */
#include "CMediaInput.h"

#include "MediaFile.h"
#include "ToolError.h"
#include "platform/gdiplus/NumberConversion.h"

#include <cmath>

namespace {

// A picture due at t is shown from t on; this much earlier still counts as due, for
// timestamps rounded to their stream's time base.
constexpr double kDueTolerance = 1e-3;

} // namespace

CMediaInput::CMediaInput(const std::string& sPath, double dStart, int nThreads)
    : m_sPath(sPath), m_dStart(dStart)
{
    Open(dStart, nThreads);
}

void CMediaInput::Fail(const std::string& sCause) const
{
    throw CToolError(m_sPath, sCause);
}

void CMediaInput::Open(double dStart, int nThreads)
{
    m_pInput = OpenMediaFile(m_sPath, "a video or picture");
    const AVCodec* codec = nullptr;
    m_nStream = av_find_best_stream(m_pInput.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    // A missing decoder has its own error code, so a file with undecodable video is told apart
    // from one without video.
    if (m_nStream < 0 || !codec)
        Fail(m_nStream == AVERROR_DECODER_NOT_FOUND ? "no decoder for its video" : "holds no video or picture");
    m_pDecoder.reset(avcodec_alloc_context3(codec));
    if (!m_pDecoder)
        throw std::bad_alloc();
    avcodec_parameters_to_context(m_pDecoder.get(), m_pInput->streams[m_nStream]->codecpar);
    m_pDecoder->thread_count = nThreads;
    if (const int result = avcodec_open2(m_pDecoder.get(), codec, nullptr); result < 0)
        Fail("cannot decode its video: " + AvErrorText(result));
    m_pPacket = MakeAvPacket();
    m_pCurrent = MakeAvFrame();
    m_pNext = MakeAvFrame();

    const AVStream* stream = m_pInput->streams[m_nStream];
    double streamStart = stream->start_time != AV_NOPTS_VALUE ? stream->start_time * av_q2d(stream->time_base) : 0.0;
    if (dStart > 0.0) {
        // Saturated: a file's time base and start may be anything.
        const int64_t target = OrbelGdiplus::SaturateToInt64((streamStart + dStart) / av_q2d(stream->time_base));
        // Landing at or before the target is enough, since the loop below decodes forward to the
        // exact picture. With a stream start of 0.5 s, a dStart of 10 s and a time base of 1/1000,
        // the target is 10500.
        avformat_seek_file(m_pInput.get(), m_nStream, INT64_MIN, target, target, AVSEEK_FLAG_BACKWARD);
    }
    if (!DecodeNext())
        Fail("holds no picture that can be decoded");
    // Skip to the last picture due at the start; an input that ends before it holds its last.
    std::swap(m_pCurrent, m_pNext);
    m_bHasNext = DecodeNext();
    // With pictures every 0.04 s and a start of 0.1 s, this stops with 0.08 as the current picture
    // and 0.12 as the next.
    while (m_bHasNext && SecondsOf(*m_pNext) <= streamStart + dStart + kDueTolerance) {
        std::swap(m_pCurrent, m_pNext);
        m_bHasNext = DecodeNext();
    }
    m_bStill = !m_bHasNext && m_nDecoded == 1;
    // Time 0 of PictureAt is the requested start, or the first picture's time if that is later, so
    // output never begins before there is a picture to show.
    m_dBase = std::max(SecondsOf(*m_pCurrent), streamStart + dStart);
    m_nWidth = m_pCurrent->width;
    m_nHeight = m_pCurrent->height;
    m_oColour = ColourOfPicture(*m_pCurrent);
}

bool CMediaInput::DecodeNext()
{
    int error = 0;
    switch (DecodeNextFrame(*m_pInput, *m_pDecoder, *m_pPacket, m_nStream, *m_pNext, m_oDecode, error)) {
    case DecodeResult::Frame:
        ++m_nDecoded;
        return true;
    case DecodeResult::End:
        return false;
    case DecodeResult::ReadFailed:
        Fail("cannot read: " + AvErrorText(error));
    case DecodeResult::DecodeFailed:
        break;
    }
    Fail("cannot decode a picture: " + AvErrorText(error));
}

double CMediaInput::SecondsOf(const AVFrame& frame) const noexcept
{
    const AVStream* stream = m_pInput->streams[m_nStream];
    if (frame.best_effort_timestamp != AV_NOPTS_VALUE)
        return frame.best_effort_timestamp * av_q2d(stream->time_base);
    // No timestamps: the pictures follow each other at the stream's rate.
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : AVRational{25, 1};
    // Counted from 0: after three decoded pictures at 25 a second this gives 2 / 25 = 0.08 s.
    return static_cast<double>(m_nDecoded - 1) / av_q2d(rate);
}

ComPtr<IVideoFrame> CMediaInput::PictureAt(double t)
{
    const double due = m_dBase + t + kDueTolerance;
    bool changed = false;
    // May step over several pictures when the output rate is below the input's; the skipped ones
    // are still decoded, as later ones may depend on them.
    while (m_bHasNext && SecondsOf(*m_pNext) <= due) {
        std::swap(m_pCurrent, m_pNext);
        av_frame_unref(m_pNext.get());
        m_bHasNext = DecodeNext();
        changed = true;
    }
    // Times that fall within the same picture share one media frame, so a still is converted once.
    if (changed || !m_pCurrentFrame)
        m_pCurrentFrame = FrameFromAv(*m_pCurrent, m_oScaler);
    return m_pCurrentFrame;
}

std::optional<double> CMediaInput::Duration() const noexcept
{
    if (m_bStill)
        return std::nullopt;
    const AVStream* stream = m_pInput->streams[m_nStream];
    double total = -1.0;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        total = stream->duration * av_q2d(stream->time_base);
    else if (m_pInput->duration != AV_NOPTS_VALUE && m_pInput->duration > 0)
        total = static_cast<double>(m_pInput->duration) / AV_TIME_BASE;
    if (total <= 0.0)
        return std::nullopt;
    // What is left after the start: a stream of 10 s opened at 4 s gives 6 s, and a start past the
    // end gives 0.
    return std::max(0.0, total - m_dStart);
}

std::optional<std::pair<int, int>> CMediaInput::FrameRate() const noexcept
{
    if (m_bStill)
        return std::nullopt;
    const AVStream* stream = m_pInput->streams[m_nStream];
    // The average rate is preferred; r_frame_rate stands in when the container gives no usable
    // average.
    AVRational rate = stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0 ? stream->avg_frame_rate
                                                                                        : stream->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        return std::nullopt;
    return std::pair{rate.num, rate.den};
}
