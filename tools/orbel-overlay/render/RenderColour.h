// The render's colour choices: the colour its video output takes from the background, and
// the line that says what it assumed of an input whose tags leave its colour open.
#pragma once

#include "AvColour.h"

#include <optional>
#include <string>

// The output's colour for this background: its tagged matrix and range where it has them
// (YUV only); the writer resolves what stays unknown by the output's height.
FrameColour OutputColourOf(const PictureColour& background) noexcept;

// For a YUV input of this many lines whose matrix or range is untagged (or tagged with a
// matrix the components do not convert), one line naming the file and what is assumed, as
// players assume it: BT.601 below 720 lines, BT.709 from 720, limited range. None when
// the tags say it all, or for RGB inputs.
std::optional<std::string> AssumedColourNote(const std::string& sPath, const PictureColour& colour, int nHeight);
