// FrameView: the validated picture of any IVideoFrame, ours or not. Every component
// reads and writes pixels through one, never through raw frame getters.
//
// Read checks that every plane of the frame's code, with its stride and row count, lies
// inside the frame's buffer and that each stride is at least the plane's row bytes; so
// every row Row() gives holds RowBytes() bytes that may be read and written. It also takes
// the frame's colour (ReadColour: unknown for a frame without IVideoColor). The view
// borrows the frame's buffer: it is valid while the frame lives and its buffer is not
// replaced, and it holds no reference.
#pragma once

#include "FrameColour.h"
#include "FrameLayout.h"

#include <cstddef>

class FrameView {
public:
    // S_OK and the view; otherwise E_POINTER for a null frame, the failure of a getter, or
    // MEDIA_E_BAD_FRAME, and the view is left empty.
    static HRESULT Read(IVideoFrame* pFrame, FrameView& view) noexcept;

    LONG Layout() const noexcept { return m_nLayout; } // the code without CSP_VFLIP
    bool IsBottomUp() const noexcept { return m_bBottomUp; }
    LONG Width() const noexcept { return m_nWidth; }
    LONG Height() const noexcept { return m_nHeight; }
    int PlaneCount() const noexcept { return m_nPlanes; }
    const FrameColour& Colour() const noexcept { return m_oColour; }
    // Of plane 0 <= plane < PlaneCount(). A plane without rows or row bytes has stride 0
    // and no data: there is no byte of it to touch.
    LONG Stride(int plane) const noexcept { return m_oPlanes[plane].m_nStride; }
    LONG Rows(int plane) const noexcept { return m_oPlanes[plane].m_nRows; }
    LONG RowBytes(int plane) const noexcept { return m_oPlanes[plane].m_nRowBytes; }
    // Row y of the plane counted from the top of the picture, whatever the row order;
    // 0 <= y < Rows(plane).
    BYTE* Row(int plane, LONG y) const noexcept
    {
        const Plane& p = m_oPlanes[plane];
        const LONG memoryRow = m_bBottomUp ? p.m_nRows - 1 - y : y;
        return p.m_pData + static_cast<std::ptrdiff_t>(memoryRow) * p.m_nStride;
    }

private:
    struct Plane {
        BYTE* m_pData = nullptr;
        LONG m_nStride = 0;
        LONG m_nRows = 0;
        LONG m_nRowBytes = 0;
    };

    HRESULT ReadPlane(IVideoFrame* pFrame, LONG code, int plane, BYTE* pBuffer, LONG bufferSize) noexcept;

    LONG m_nLayout = 0;
    bool m_bBottomUp = false;
    LONG m_nWidth = 0;
    LONG m_nHeight = 0;
    int m_nPlanes = 0;
    FrameColour m_oColour;
    Plane m_oPlanes[FrameLayout::kMaxPlanes];
};
