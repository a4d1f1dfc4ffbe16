// The tool's colour parts: what decoded pictures' tags give, the tags an encoder gets, the
// output's colour and the line that says what was assumed.
#include "AvColour.h"
#include "RenderColour.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace {

// One picture's tags and the colour expected from them. m_oTagged holds only what the tags state,
// with unknown for the rest; no guess from the picture's height enters here.
struct TagCase {
    AVPixelFormat m_nFormat;
    AVColorSpace m_nSpace;
    AVColorRange m_nRange;
    bool m_bYuv;
    FrameColour m_oTagged;
};

// Matrix and range are read independently, so one may be known while the other is not. SMPTE170M
// and BT470BG both give BT.601, as they share its matrix.
TEST(ColourPartsTest, PicturesGiveTheColourTheirTagsSay)
{
    constexpr LONG U = COLOR_MATRIX_UNKNOWN, B601 = COLOR_MATRIX_BT601, B709 = COLOR_MATRIX_BT709;
    constexpr LONG L = COLOR_RANGE_LIMITED, F = COLOR_RANGE_FULL;
    const TagCase cases[] = {
        {AV_PIX_FMT_YUV420P, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED, true, {U, U}},
        {AV_PIX_FMT_YUV420P, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG, true, {B709, L}},
        {AV_PIX_FMT_YUV420P, AVCOL_SPC_SMPTE170M, AVCOL_RANGE_JPEG, true, {B601, F}},
        {AV_PIX_FMT_YUV420P, AVCOL_SPC_BT470BG, AVCOL_RANGE_UNSPECIFIED, true, {B601, U}},
        // A matrix the components do not convert is left to the guess.
        {AV_PIX_FMT_YUV420P, AVCOL_SPC_BT2020_NCL, AVCOL_RANGE_MPEG, true, {U, L}},
        {AV_PIX_FMT_YUV420P, AVCOL_SPC_SMPTE240M, AVCOL_RANGE_UNSPECIFIED, true, {U, U}},
        // The "J" layouts are full range whatever the range tag says.
        {AV_PIX_FMT_YUVJ420P, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED, true, {U, F}},
        {AV_PIX_FMT_YUVJ444P, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG, true, {B709, F}},
        {AV_PIX_FMT_NV12, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG, true, {B709, L}},
        {AV_PIX_FMT_YUV420P10LE, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_JPEG, true, {U, F}},
        // RGB, grey and palettes have no colour.
        {AV_PIX_FMT_RGB24, AVCOL_SPC_BT709, AVCOL_RANGE_JPEG, false, {U, U}},
        {AV_PIX_FMT_BGRA, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED, false, {U, U}},
        {AV_PIX_FMT_GRAY8, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG, false, {U, U}},
        {AV_PIX_FMT_PAL8, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED, false, {U, U}},
    };
    for (const TagCase& c : cases) {
        SCOPED_TRACE(testing::Message() << av_get_pix_fmt_name(c.m_nFormat) << " " << av_color_space_name(c.m_nSpace)
                                        << " " << av_color_range_name(c.m_nRange));
        // No pixels or buffers are needed, as only tags are tested. The colour space has to be set
        // even when unspecified, because the zero left by the initialisation means RGB in FFmpeg.
        AVFrame picture{};
        picture.format = c.m_nFormat;
        picture.colorspace = c.m_nSpace;
        picture.color_range = c.m_nRange;
        const PictureColour colour = ColourOfPicture(picture);
        EXPECT_EQ(c.m_bYuv, colour.m_bYuv);
        EXPECT_EQ(c.m_oTagged.m_nMatrix, colour.m_oTagged.m_nMatrix);
        EXPECT_EQ(c.m_oTagged.m_nRange, colour.m_oTagged.m_nRange);
        // The output's colour repeats the tags, unknowns included. OutputColourOf is given no
        // height, so it has nothing to settle an unknown matrix with.
        EXPECT_EQ(c.m_oTagged.m_nMatrix, OutputColourOf(colour).m_nMatrix);
        EXPECT_EQ(c.m_oTagged.m_nRange, OutputColourOf(colour).m_nRange);
    }
}

// The matrix decides colour space, primaries and transfer together, and the range is set apart
// from them. BT.601 gives the SMPTE170M value in all three, whichever range goes with it.
TEST(ColourPartsTest, EncodersAreTaggedWithTheColourTheyAreFed)
{
    struct Case {
        FrameColour m_oColour;
        AVColorSpace m_nSpace;
        AVColorPrimaries m_nPrimaries;
        AVColorTransferCharacteristic m_nTransfer;
        AVColorRange m_nRange;
    };
    const Case cases[] = {
        {{COLOR_MATRIX_BT601, COLOR_RANGE_LIMITED}, AVCOL_SPC_SMPTE170M, AVCOL_PRI_SMPTE170M, AVCOL_TRC_SMPTE170M,
         AVCOL_RANGE_MPEG},
        {{COLOR_MATRIX_BT601, COLOR_RANGE_FULL}, AVCOL_SPC_SMPTE170M, AVCOL_PRI_SMPTE170M, AVCOL_TRC_SMPTE170M,
         AVCOL_RANGE_JPEG},
        {{COLOR_MATRIX_BT709, COLOR_RANGE_LIMITED}, AVCOL_SPC_BT709, AVCOL_PRI_BT709, AVCOL_TRC_BT709, AVCOL_RANGE_MPEG},
        {{COLOR_MATRIX_BT709, COLOR_RANGE_FULL}, AVCOL_SPC_BT709, AVCOL_PRI_BT709, AVCOL_TRC_BT709, AVCOL_RANGE_JPEG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << MatrixName(c.m_oColour.m_nMatrix) << " " << RangeName(c.m_oColour.m_nRange));
        // A zeroed context is enough, with no codec opened. None of the expected values is zero,
        // so a field that TagEncoder left alone would fail the comparison.
        AVCodecContext encoder{};
        TagEncoder(encoder, c.m_oColour);
        EXPECT_EQ(c.m_nSpace, encoder.colorspace);
        EXPECT_EQ(c.m_nPrimaries, encoder.color_primaries);
        EXPECT_EQ(c.m_nTransfer, encoder.color_trc);
        EXPECT_EQ(c.m_nRange, encoder.color_range);
    }
}

// A note is due as soon as matrix or range had to be assumed, and it then names both, marking the
// assumed ones. When both are tagged there is none.
TEST(ColourPartsTest, TheNoteSaysWhatWasAssumed)
{
    // Builds a YUV picture's colour; a 0 for matrix or range stands for unknown. The original
    // colour space is kept beside them so that the note can tell a missing matrix tag from one
    // that is not converted, such as bt2020nc.
    const auto yuv = [](LONG matrix, LONG range, AVColorSpace space = AVCOL_SPC_UNSPECIFIED) {
        PictureColour colour;
        colour.m_bYuv = true;
        colour.m_oTagged = {matrix, range};
        colour.m_nSpace = space;
        return colour;
    };
    struct Case {
        PictureColour m_oColour;
        int m_nHeight;
        const char* m_sNote; // null: none
    };
    // The guess turns on the height, and 720 itself belongs to the upper side: 576 lines give
    // BT.601, 720 give BT.709. A tagged matrix wins over the height, so BT.601 stays at 1080
    // lines.
    const Case cases[] = {
        {yuv(0, 0), 576, "a.mp4: colour taken as BT.601 (untagged: below 720 lines), limited range (untagged)"},
        {yuv(0, 0), 720, "a.mp4: colour taken as BT.709 (untagged: from 720 lines), limited range (untagged)"},
        {yuv(0, COLOR_RANGE_FULL), 1080, "a.mp4: colour taken as BT.709 (untagged: from 720 lines), full range"},
        {yuv(COLOR_MATRIX_BT601, 0), 1080, "a.mp4: colour taken as BT.601, limited range (untagged)"},
        {yuv(0, COLOR_RANGE_LIMITED, AVCOL_SPC_BT2020_NCL), 2160,
         "a.mp4: colour taken as BT.709 (its matrix bt2020nc is not converted: from 720 lines), limited range"},
        {yuv(COLOR_MATRIX_BT709, COLOR_RANGE_LIMITED), 480, nullptr},
        {PictureColour{}, 480, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sNote ? c.m_sNote : "no note");
        const auto note = AssumedColourNote("a.mp4", c.m_oColour, c.m_nHeight);
        // Fatal, because the note is dereferenced below and must exist by then. An unexpected note
        // is printed with the failure.
        ASSERT_EQ(c.m_sNote != nullptr, note.has_value()) << note.value_or("");
        if (c.m_sNote) {
            EXPECT_EQ(c.m_sNote, *note);
        }
    }
}

} // namespace
