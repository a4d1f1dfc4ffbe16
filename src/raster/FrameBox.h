// A rectangle of a frame's picture, and the rows of a BGRA frame inside one: what the
// ordinary mode reads of the destination instead of the whole frame.
#pragma once

#include "raster/GdiplusObjects.h"

#include <orbel/Media.h>

#include <cstddef>
#include <cstdint>

// Pixels [m_nLeft, m_nLeft + m_nWidth) x [m_nTop, m_nTop + m_nHeight) of a picture, the
// top row counted from the picture's top whatever the frame's row order.
struct FrameBox {
    int32_t m_nLeft = 0;
    int32_t m_nTop = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    bool IsEmpty() const noexcept { return m_nWidth < 1 || m_nHeight < 1; }
};

// The box's rows of a BGRA frame where they lie: row y of the box (from its top) starts
// at m_pFirst + y x m_nStride, negative for a bottom-up frame. Borrowed from the frame.
struct BgraBoxRows {
    const BYTE* m_pFirst = nullptr;
    std::ptrdiff_t m_nStride = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
};

// The rows of oBox (inside the picture, not empty) of a BGRA frame of either row order
// whose buffer holds its rows of width x 4 bytes; false for any other frame or box.
bool ReadBgraBoxRows(IVideoFrame* pFrame, const FrameBox& oBox, BgraBoxRows& oRows) noexcept;
// Copies the rows, top row first, into pTarget (rows of width x 4 bytes one after
// another, not overlapping the frame's) while every pixel copied is opaque: true when all
// are, false at the first row that is not (the target then written only in part).
bool CopyOpaqueBox(const BgraBoxRows& oRows, BYTE* pTarget) noexcept;
// A bitmap showing the rows, its top row the box's top row: over the frame's own bytes
// for a top-down frame (the frame must outlive it and the bitmap must only be read), a
// copy for a bottom-up one. Empty on failure.
CGpBitmap BoxRowsToBitmap(const BgraBoxRows& oRows) noexcept;
