/*
 * Picks the colour tags a render's output takes from its background, and words a note for YUV
 * inputs whose matrix or range had to be assumed.
 */
#include "RenderColour.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

FrameColour OutputColourOf(const PictureColour& background) noexcept
{
    return background.m_bYuv ? background.m_oTagged : FrameColour();
}

std::optional<std::string> AssumedColourNote(const std::string& sPath, const PictureColour& colour, int nHeight)
{
    if (!colour.m_bYuv)
        return std::nullopt;
    const FrameColour tagged = colour.m_oTagged;
    const FrameColour assumed = ResolvedColour(tagged, nHeight);
    const bool matrixOpen = tagged.m_nMatrix == COLOR_MATRIX_UNKNOWN;
    const bool rangeOpen = tagged.m_nRange == COLOR_RANGE_UNKNOWN;
    if (!matrixOpen && !rangeOpen)
        return std::nullopt;
    std::string matrix = MatrixName(assumed.m_nMatrix);
    if (matrixOpen) {
        // The matrix can be unknown although the file names one; the note then gives that name as
        // not converted. An untagged input of 1080 lines reads "(untagged: from 720 lines)".
        const char* tag = colour.m_nSpace != AVCOL_SPC_UNSPECIFIED ? av_color_space_name(colour.m_nSpace) : nullptr;
        matrix += std::string(" (") + (tag ? "its matrix " + std::string(tag) + " is not converted" : "untagged") +
                  ": " + (nHeight >= 720 ? "from 720" : "below 720") + " lines)";
    }
    std::string range = RangeName(assumed.m_nRange);
    if (rangeOpen)
        range += " (untagged)";
    return sPath + ": colour taken as " + matrix + ", " + range;
}
