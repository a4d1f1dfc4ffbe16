/*
 * Translates colour between FFmpeg's tags, FrameColour and libswscale. ColourOfPicture reads a
 * decoded frame and may leave the matrix or range unknown. TagEncoder and the scaler setters go
 * the other way and have two outcomes for each part, so an unknown would count as BT.601 or
 * limited range; a colour has to be resolved before it reaches them. No state is kept between
 * calls.
 */
#include "AvColour.h"

#include "ToolError.h"

#include <media/ComPtr.h>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace {

LONG MatrixOfSpace(AVColorSpace space) noexcept
{
    // BT470BG and SMPTE170M are separate tags with the same luma coefficients, so both become
    // BT.601.
    switch (space) {
    case AVCOL_SPC_BT709:
        return COLOR_MATRIX_BT709;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
        return COLOR_MATRIX_BT601;
    default:
        return COLOR_MATRIX_UNKNOWN;
    }
}

bool IsFullRangeLayout(AVPixelFormat format) noexcept
{
    return format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P ||
           format == AV_PIX_FMT_YUVJ440P || format == AV_PIX_FMT_YUVJ411P;
}

LONG RangeOf(AVColorRange range, AVPixelFormat format) noexcept
{
    // The layout outranks the tag: YUVJ420P tagged AVCOL_RANGE_MPEG still gives full range.
    if (IsFullRangeLayout(format) || range == AVCOL_RANGE_JPEG)
        return COLOR_RANGE_FULL;
    return range == AVCOL_RANGE_MPEG ? COLOR_RANGE_LIMITED : COLOR_RANGE_UNKNOWN;
}

} // namespace

PictureColour ColourOfPicture(const AVFrame& picture) noexcept
{
    PictureColour colour;
    const auto format = static_cast<AVPixelFormat>(picture.format);
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    // The component count rules out grey, but a palette format can count its colours' components,
    // so the flags are tested too. An unknown format has no descriptor and ends as not YUV.
    colour.m_bYuv = descriptor && descriptor->nb_components >= 3 &&
                    !(descriptor->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL));
    if (!colour.m_bYuv)
        return colour;
    colour.m_nSpace = picture.colorspace;
    colour.m_oTagged = {MatrixOfSpace(picture.colorspace), RangeOf(picture.color_range, format)};
    return colour;
}

void TagEncoder(AVCodecContext& encoder, const FrameColour& colour) noexcept
{
    const bool bt709 = colour.m_nMatrix == COLOR_MATRIX_BT709;
    encoder.colorspace = bt709 ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
    encoder.color_primaries = bt709 ? AVCOL_PRI_BT709 : AVCOL_PRI_SMPTE170M;
    encoder.color_trc = bt709 ? AVCOL_TRC_BT709 : AVCOL_TRC_SMPTE170M;
    encoder.color_range = colour.m_nRange == COLOR_RANGE_FULL ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
}

namespace {

// Sets the matrix and range of libswscale's YUV side: the source's (bSource) or the target's.
void SetScalerColour(SwsContext* pContext, const FrameColour& colour, bool bSource) noexcept
{
    int* sourceTable = nullptr;
    int* targetTable = nullptr;
    int sourceRange = 0, targetRange = 0, brightness = 0, contrast = 0, saturation = 0;
    // sws_setColorspaceDetails sets both sides at once, so the present values are read first and
    // the side not meant is handed back unchanged. When they cannot be read, the context stays as
    // it was.
    if (sws_getColorspaceDetails(pContext, &sourceTable, &sourceRange, &targetTable, &targetRange, &brightness,
                                 &contrast, &saturation) < 0)
        return;
    const int* coefficients =
        sws_getCoefficients(colour.m_nMatrix == COLOR_MATRIX_BT709 ? SWS_CS_ITU709 : SWS_CS_ITU601);
    // libswscale takes 1 for full range and 0 for limited.
    const int range = colour.m_nRange == COLOR_RANGE_FULL ? 1 : 0;
    if (bSource)
        sws_setColorspaceDetails(pContext, coefficients, range, targetTable, targetRange, brightness, contrast,
                                 saturation);
    else
        sws_setColorspaceDetails(pContext, sourceTable, sourceRange, coefficients, range, brightness, contrast,
                                 saturation);
}

} // namespace

void SetScalerSourceColour(SwsContext* pContext, const FrameColour& colour) noexcept
{
    SetScalerColour(pContext, colour, true);
}

void SetScalerTargetColour(SwsContext* pContext, const FrameColour& colour) noexcept
{
    SetScalerColour(pContext, colour, false);
}

const char* MatrixName(LONG matrix) noexcept { return matrix == COLOR_MATRIX_BT709 ? "BT.709" : "BT.601"; }

const char* RangeName(LONG range) noexcept { return range == COLOR_RANGE_FULL ? "full range" : "limited range"; }
