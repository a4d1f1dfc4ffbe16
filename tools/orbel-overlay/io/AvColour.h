// The colour of YUV pictures between FFmpeg's tags and the media components' frames
// (IVideoColor): what a decoded picture's tags say, the tags an encoder writes for the
// conversion it is fed, and libswscale's coefficients for pictures it converts.
#pragma once

#include "FfmpegHandles.h"
#include "ObjectColour.h"
#include "frame/FrameColour.h"

#include <orbel/Media.h>

// A decoded picture's colour as its tags give it.
struct PictureColour {
    // A YUV layout with chroma, which a colour applies to; false for RGB, grey, palettes.
    bool m_bYuv = false;
    // What the tags say that the components take (BT.601 and BT.709; limited and full
    // range, which the "J" layouts imply); unknown where untagged or tagged otherwise.
    FrameColour m_oTagged;
    // The matrix tag as it is, for saying what was not taken.
    AVColorSpace m_nSpace = AVCOL_SPC_UNSPECIFIED;
};

PictureColour ColourOfPicture(const AVFrame& picture) noexcept;

// Tags an encoder with a resolved colour (no part unknown): colour_range, colorspace and
// the primaries and transfer that go with the matrix (BT.601: smpte170m; BT.709: bt709).
void TagEncoder(AVCodecContext& encoder, const FrameColour& colour) noexcept;

// Has libswscale read YUV pictures with a resolved colour.
void SetScalerSourceColour(SwsContext* pContext, const FrameColour& colour) noexcept;

// Has libswscale write YUV pictures with a resolved colour (from RGB: the matrix and
// range the output's tags state).
void SetScalerTargetColour(SwsContext* pContext, const FrameColour& colour) noexcept;

// "BT.601" or "BT.709", "limited range" or "full range", of a resolved colour.
const char* MatrixName(LONG matrix) noexcept;
const char* RangeName(LONG range) noexcept;
