// A BGRA frame's buffer as a pixel plane of our own GDI+ layer, for the draws that read
// or write frames where they lie (the one-pass draws of both modes).
#pragma once

#include "PixelPlane.h"

#include <orbel/Media.h>

// The frame's buffer as a plane of w x h unpadded four-byte pixels in buffer order; false
// when it is not BGRA of the wanted row order (top row first, or either when
// bAnyRowOrder) or its buffer cannot hold those rows.
bool BgraPlaneOf(IVideoFrame* pFrame, bool bAnyRowOrder, OrbelGdiplus::PixelPlane* pPlane);
