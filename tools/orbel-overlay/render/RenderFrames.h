// What travels between the stages of a render, in CBoundedQueue: media frames, whose
// counts are atomic, so that a frame made on one thread is drawn on another and written
// and released on a third.
#pragma once

#include "media/ComPtr.h"

#include <orbel/Media.h>

#include <cstdint>

// From the decode stage to the draw stage: frame m_nIndex of the render (its global
// index) with its pictures.
struct DecodedFrame {
    int64_t m_nIndex = 0;
    // A frame of the output size holding the background's picture. Its only reference
    // is this one: whoever holds the item may draw into it.
    ComPtr<IVideoFrame> m_pDestination;
    // The overlay's picture at the frame's time. Shared with the overlay's source (and
    // with other items, for a still): only read.
    ComPtr<IVideoFrame> m_pOverlay;
};

// From the draw stage to the encode stage: the finished frame m_nIndex, only read from
// here on (every sink reads the same frame).
struct DrawnFrame {
    int64_t m_nIndex = 0;
    ComPtr<IVideoFrame> m_pFrame;
};
