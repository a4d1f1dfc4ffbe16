// The colour of a frame's YUV picture (IVideoColor) as this library keeps and reads it:
// a matrix and a range code, either of them COLOR_..._UNKNOWN.
#pragma once

#include <orbel/Media.h>

struct FrameColour {
    LONG m_nMatrix = COLOR_MATRIX_UNKNOWN;
    LONG m_nRange = COLOR_RANGE_UNKNOWN;

    bool operator==(const FrameColour&) const = default;
};

// Whether a value is one of the codes, unknown included.
bool IsColorMatrix(LONG matrix) noexcept;
bool IsColorRange(LONG range) noexcept;

// The colour a frame or a description offers through IVideoColor. Unknown where it offers
// none, where a getter fails and where a value is not a code: any object gives a defined
// colour.
FrameColour ReadColour(IUnknown* pObject) noexcept;

// The colour with its unknown parts made definite by the rule for pictures without a
// colour, for a picture of this many lines: BT.601 below 720, BT.709 from 720, limited
// range (the rule YuvMatrixFor follows).
FrameColour ResolvedColour(const FrameColour& colour, LONG height) noexcept;

// The colour of a frame converted into a description of colour target from a source of
// colour source (the caller passes unknown for an RGB source): what target leaves unknown
// is source's.
FrameColour ConvertedColour(const FrameColour& target, const FrameColour& source) noexcept;
