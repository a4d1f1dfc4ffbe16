// Frames the effects processor makes for its outputs.
#pragma once

#include <media/ComPtr.h>

#include <orbel/Media.h>

#include "frame/CVideoFrame.h"

// How a new output frame's bytes start: zeroed, or left for a maker that writes them all.
enum class OutputBytes { Zeroed, Overwritten };

// A new frame of this library: code, width x height, the aspect pair, and a buffer of
// exactly the bytes the code and size need, its planes laid out. Throws ComError with
// E_OUTOFMEMORY when no frame of that size can be made (more than a frame's buffer can
// hold, or no memory), or with the failure of a frame operation.
// An overwritten frame's maker calls MarkBufferWritten once it has written every byte.
ComPtr<CVideoFrame> NewOutputFrame(LONG code, LONG width, LONG height, LONG aspectX, LONG aspectY,
                                   OutputBytes bytes = OutputBytes::Zeroed);
