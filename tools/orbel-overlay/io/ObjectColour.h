// The colour of a media frame or format description, set through its IVideoColor.
#pragma once

#include "frame/FrameColour.h"

#include <orbel/Media.h>

// Sets the colour of a frame or a format description; throws CToolError when it does not
// take one.
void SetColour(IUnknown* pObject, const FrameColour& colour);
