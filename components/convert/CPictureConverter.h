// CPictureConverter: a picture of any layout and size into a picture of any layout and
// size, as the frame converter needs it.
//
// YUV is read with its picture's matrix (YuvMatrixOf: its colour, else its height) and
// written with the target's (its colour, else the height of the target's whole).
// Within one family (RGB, or YUV of one matrix and range) pixels are only moved or
// resized: a conversion between layouts of the same family and chroma shape at the same
// size is exact. Between families (or between YUV pictures whose matrices or ranges
// differ) colours are converted through BGRA, at whichever of the two sizes has
// fewer pixels: a reduction resizes first and converts the smaller picture, an enlargement
// converts first. Resizing happens in the working layouts (BGRA, planar 4:2:0, planar
// 4:2:2); packed pictures are unpacked into and out of them.
//
// Keeps its intermediate pictures, filters and row buffers between calls; once sizes are
// stable a conversion allocates nothing. Throws bad_alloc.
#pragma once

#include "CPictureBuffer.h"
#include "CPictureCodec.h"
#include "CPictureResizer.h"

class CPictureConverter {
public:
    // Both pictures have at least one pixel and at most 2^20 a side, and do not overlap.
    void Convert(const Picture& source, const Picture& target);
    // target is the window's part of the conversion into the window's whole size (below
    // 2^30 a side), which is never made: the same pixels as that conversion's, except
    // that colours converted between YUV and RGB at the target's size may differ in the
    // window's outermost pixels, whose chroma neighbours lie outside it.
    void Convert(const Picture& source, const Picture& target, const PictureWindow& window);

private:
    // source itself when it is in a working layout, else a copy in m_oSourceWork.
    Picture Working(const Picture& source);
    // Resizes a working picture into target, through m_oTargetWork when target is packed.
    void ResizeInto(const Picture& working, const Picture& target, const PictureWindow& window);

    CPictureCodec m_oCodec;
    CPictureResizer m_oResizer;
    CPictureBuffer m_oSourceWork, m_oMiddle, m_oTargetWork;
};
