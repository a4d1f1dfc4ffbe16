// The overlay pad's picture as a frame of the components, for one DrawFrame at a time:
// over the mapped buffer's own memory when its rows are packed BGRA, as the overlay reads
// them (no copy), else copied into a frame kept for the next pictures of that size. The
// frames are kept from picture to picture, so that steady streaming makes none.
#pragma once

#include "ComPtr.h"

#include <orbel/Media.h>

#include <gst/video/video.h>

class COverlayPicture {
public:
    // The picture of overlay (mapped BGRA) for the draw about to be made; null when no
    // frame can be made for it. Call End() before overlay is unmapped: until then the
    // frame may borrow its memory. The overlay keeps no reference to its frames after
    // DrawFrame returns, and reads the picture without writing it, so a buffer mapped
    // for reading only may be lent.
    IVideoFrame* Begin(const GstVideoFrame& overlay);

    // Takes the borrowed memory back from the frame (it then holds no buffer).
    void End() noexcept;

    // Releases the frames; call it where the media classes were created.
    void Release() noexcept;

private:
    ComPtr<IVideoFrame> m_pBorrower;
    ComPtr<IVideoFrame> m_pCopy;
};
