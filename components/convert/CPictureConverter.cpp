/*
 * Converts a picture to another layout and size by picking the cheapest order of steps: decode a
 * window directly, repack bytes, resize within a family, or combine a resize with a colour
 * conversion. The codec does the layouts and colours, the resizer the scaling, and three kept
 * buffers hold what lies between them. They are separate because one conversion can read one while
 * it fills another.
 */
#include "CPictureConverter.h"

#include <cstdint>

namespace {

// Widened before multiplying: the sides of a whole may approach 2^30, and their product would
// overflow a LONG.
std::int64_t Area(LONG width, LONG height) noexcept { return std::int64_t(width) * height; }

bool IsWhole(const Picture& target, const PictureWindow& window) noexcept
{
    return window.m_nLeft == 0 && window.m_nTop == 0 && window.m_nWidth == target.m_nWidth &&
           window.m_nHeight == target.m_nHeight;
}

// A BGRA window, left even, of a whole of the source's own size: no resizing, so the
// window decodes as that part of the whole decodes.
bool IsUnscaledBgraWindow(const Picture& source, const Picture& target, const PictureWindow& window) noexcept
{
    // The left must be even because Decode starts on an even column: with an odd left it would
    // write one extra pixel in front of each row.
    return target.m_eLayout == PixelLayout::Bgra && !IsWhole(target, window) && window.m_nWidth == source.m_nWidth &&
           window.m_nHeight == source.m_nHeight && window.m_nLeft % 2 == 0;
}

} // namespace

void CPictureConverter::Convert(const Picture& source, const Picture& target)
{
    Convert(source, target, WholeWindow(target));
}

void CPictureConverter::Convert(const Picture& source, const Picture& target, const PictureWindow& window)
{
    // Every choice is made for the whole, so that a window takes the whole's steps.
    const bool sameSize =
        IsWhole(target, window) && source.m_nWidth == target.m_nWidth && source.m_nHeight == target.m_nHeight;
    const YuvMatrix& sourceMatrix = YuvMatrixOf(source);
    // Takes the whole's height, not the target's, so that a small window is written with the same
    // matrix as the whole would be.
    const YuvMatrix& targetMatrix = YuvMatrixOf(target.m_oColour, window.m_nHeight);
    if (IsUnscaledBgraWindow(source, target, window)) {
        // The window's pixels of the whole's decode, decoded alone: only its rows and
        // columns are read.
        const PixelRect rect{window.m_nLeft, window.m_nTop, window.m_nLeft + target.m_nWidth,
                             window.m_nTop + target.m_nHeight};
        m_oCodec.Decode(source, sourceMatrix, rect, target.m_oPlanes[0]);
        return;
    }
    const bool sourceRgb = IsRgb(source.m_eLayout), targetRgb = IsRgb(target.m_eLayout);
    // Matrices are compared by address, so two YUV pictures count as one family only when
    // YuvMatrixOf returns the same object for both.
    const bool sameFamily = sourceRgb == targetRgb && (sourceRgb || &sourceMatrix == &targetMatrix);
    const PixelLayout sourceWorking = WorkingLayoutOf(source.m_eLayout);
    // Layouts with different chroma shapes also come here, and at equal size they still go through
    // the resizer, which resamples the chroma rows.
    if (sameFamily) {
        if (sameSize && sourceWorking == WorkingLayoutOf(target.m_eLayout))
            m_oCodec.Repack(source, target);
        else
            ResizeInto(Working(source), target, window);
        return;
    }
    if (sameSize) {
        // 1920 x 1080 into a whole of 1280 x 720 compares 921600 with 2073600 and resizes first.
        // Equal areas convert first.
        m_oCodec.Transcode(source, sourceMatrix, target, targetMatrix);
    } else if (Area(window.m_nWidth, window.m_nHeight) < Area(source.m_nWidth, source.m_nHeight)) {
        // Has the target's size rather than the window's: the resizer makes just the part that is
        // needed.
        const Picture smaller = m_oMiddle.Lay(sourceWorking, target.m_nWidth, target.m_nHeight);
        m_oResizer.Resize(Working(source), smaller, window);
        m_oCodec.Transcode(smaller, sourceMatrix, target, targetMatrix);
    } else {
        // Here the full source is converted, and the window is applied by the resize that follows.
        const Picture converted = m_oMiddle.Lay(WorkingLayoutOf(target.m_eLayout), source.m_nWidth, source.m_nHeight);
        m_oCodec.Transcode(source, sourceMatrix, converted, targetMatrix);
        ResizeInto(converted, target, window);
    }
}

Picture CPictureConverter::Working(const Picture& source)
{
    if (IsWorkingLayout(source.m_eLayout))
        return source;
    const Picture working = m_oSourceWork.Lay(WorkingLayoutOf(source.m_eLayout), source.m_nWidth, source.m_nHeight);
    m_oCodec.Repack(source, working);
    return working;
}

void CPictureConverter::ResizeInto(const Picture& working, const Picture& target, const PictureWindow& window)
{
    if (IsWorkingLayout(target.m_eLayout)) {
        m_oResizer.Resize(working, target, window);
        return;
    }
    // Must not be m_oMiddle: when colours were converted first, working lies there and is still
    // being read.
    const Picture resized = m_oTargetWork.Lay(WorkingLayoutOf(target.m_eLayout), target.m_nWidth, target.m_nHeight);
    m_oResizer.Resize(working, resized, window);
    m_oCodec.Repack(resized, target);
}
