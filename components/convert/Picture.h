// Pictures as the converter and the compositor see them: planes of rows seen top row
// first, whatever the row order in memory, over a frame's buffer or over buffers of their
// own. A Picture holds no reference and owns nothing; it is valid while what it points
// into is.
#pragma once

#include "frame/FrameView.h"
#include "pixels/YuvMatrix.h"

#include <cstddef>

// Rows of one plane: row y (0 = top) starts at m_pTop + y x m_nStride; the stride is
// negative for planes stored bottom row first.
struct PlaneRef {
    BYTE* m_pTop = nullptr;
    std::ptrdiff_t m_nStride = 0;

    BYTE* Row(LONG y) const noexcept { return m_pTop + static_cast<std::ptrdiff_t>(y) * m_nStride; }
};

// How a picture's pixels are laid out. Yuv420 has planes Y, U, V in that order (I420 and
// YV12 alike); Yuv422 is planar 4:2:2, a working layout of the converter only; the packed
// layouts have one plane.
enum class PixelLayout { Bgra, Bgr, Yuv420, Yuy2, Uyvy, Yuv422 };

struct Picture {
    PixelLayout m_eLayout = PixelLayout::Bgra;
    LONG m_nWidth = 0;
    LONG m_nHeight = 0;
    PlaneRef m_oPlanes[3];
    // Of a YUV picture; read for YUV layouts only.
    FrameColour m_oColour;
};

// The matrix of YUV pictures of this colour whose whole (the picture itself, or the whole
// a window is taken from) has wholeHeight lines: an unknown matrix follows that height.
inline const YuvMatrix& YuvMatrixOf(const FrameColour& colour, LONG wholeHeight) noexcept
{
    return YuvMatrixFor(colour.m_nMatrix, colour.m_nRange, wholeHeight);
}

inline const YuvMatrix& YuvMatrixOf(const Picture& picture) noexcept
{
    return YuvMatrixOf(picture.m_oColour, picture.m_nHeight);
}

// Rectangles in pixels: [m_nLeft, m_nRight) x [m_nTop, m_nBottom).
struct PixelRect {
    LONG m_nLeft = 0, m_nTop = 0, m_nRight = 0, m_nBottom = 0;
    LONG Width() const noexcept { return m_nRight - m_nLeft; }
    LONG Height() const noexcept { return m_nBottom - m_nTop; }
    bool operator==(const PixelRect&) const = default;
};

inline PixelRect WholeRect(const Picture& picture) noexcept { return {0, 0, picture.m_nWidth, picture.m_nHeight}; }

// Where a picture lies in a larger one that is never made: the whole is m_nWidth x
// m_nHeight, the picture's top-left pixel is the whole's (m_nLeft, m_nTop), both even so
// that chroma samples of either picture are samples of the other.
struct PictureWindow {
    LONG m_nWidth = 0;
    LONG m_nHeight = 0;
    LONG m_nLeft = 0;
    LONG m_nTop = 0;
};

inline PictureWindow WholeWindow(const Picture& picture) noexcept
{
    return {picture.m_nWidth, picture.m_nHeight, 0, 0};
}

inline bool IsRgb(PixelLayout layout) noexcept { return layout == PixelLayout::Bgra || layout == PixelLayout::Bgr; }
// Chroma has half the rows of the picture (4:2:0) rather than all of them.
inline bool HasChromaRowPairs(PixelLayout layout) noexcept { return layout == PixelLayout::Yuv420; }
// The layouts the resizer works in; the others are packed into or out of them.
inline bool IsWorkingLayout(PixelLayout layout) noexcept
{
    return layout == PixelLayout::Bgra || layout == PixelLayout::Yuv420 || layout == PixelLayout::Yuv422;
}
// The working layout of a layout's family and chroma shape.
PixelLayout WorkingLayoutOf(PixelLayout layout) noexcept;

// The layout of a colour-space code (its row-order bit ignored); false for codes this
// library does not know.
bool LayoutOfCode(LONG code, PixelLayout& layout) noexcept;

// The picture of a validated frame view.
Picture PictureOf(const FrameView& view) noexcept;
