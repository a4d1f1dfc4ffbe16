/*
 * Builds a checked view of a frame from what its getters report. Read collects the frame-wide
 * properties, then ReadPlane takes each plane in turn, works out its extent with FrameLayout and
 * accepts its pointer only if LiesInside places that extent within the buffer. The result grows in
 * a local view and reaches the caller only once every plane has passed.
 */
#include "FrameView.h"

#include "MediaResults.h"

#include <cstdint>

namespace {

// Whether [pStart, pStart + extent) lies inside [pBuffer, pBuffer + bufferSize), compared
// as addresses so that a foreign pointer is no undefined comparison.
bool LiesInside(const BYTE* pStart, std::int64_t extent, const BYTE* pBuffer, LONG bufferSize) noexcept
{
    if (!pStart || !pBuffer)
        return false;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(pStart);
    const std::uintptr_t buffer = reinterpret_cast<std::uintptr_t>(pBuffer);
    if (start < buffer)
        return false;
    const std::uint64_t offset = start - buffer;
    // The offset is tested first so that the subtraction cannot wrap below zero. With a 100-byte
    // buffer, a plane at offset 90 with an extent of 20 fails, as only 10 bytes remain.
    return offset <= static_cast<std::uint64_t>(bufferSize) &&
           static_cast<std::uint64_t>(extent) <= static_cast<std::uint64_t>(bufferSize) - offset;
}

} // namespace

HRESULT FrameView::Read(IVideoFrame* pFrame, FrameView& view) noexcept
{
    view = FrameView();
    if (!pFrame)
        return E_POINTER;
    FrameView result;
    LONG code = 0;
    BYTE* pBuffer = nullptr;
    LONG bufferSize = 0;
    HRESULT hr = pFrame->GetColorSpace(&code);
    if (SUCCEEDED(hr))
        hr = pFrame->GetWidth(&result.m_nWidth);
    if (SUCCEEDED(hr))
        hr = pFrame->GetHeight(&result.m_nHeight);
    if (SUCCEEDED(hr))
        hr = pFrame->GetBuffer(&pBuffer);
    if (SUCCEEDED(hr))
        hr = pFrame->GetBufferSize(&bufferSize);
    if (FAILED(hr))
        return hr;
    result.m_nPlanes = FrameLayout::PlaneCount(code);
    // A null buffer is not refused here: it fails later, and only if some plane has bytes to place
    // in it.
    if (result.m_nPlanes == 0 || result.m_nWidth < 0 || result.m_nHeight < 0 || bufferSize < 0)
        return MEDIA_E_BAD_FRAME;
    result.m_nLayout = FrameLayout::LayoutOf(code);
    result.m_bBottomUp = FrameLayout::IsBottomUp(code);
    for (int plane = 0; plane < result.m_nPlanes; ++plane) {
        hr = result.ReadPlane(pFrame, code, plane, pBuffer, bufferSize);
        if (FAILED(hr))
            return hr;
    }
    result.m_oColour = ReadColour(pFrame);
    view = result;
    return S_OK;
}

HRESULT FrameView::ReadPlane(IVideoFrame* pFrame, LONG code, int plane, BYTE* pBuffer, LONG bufferSize) noexcept
{
    BYTE* pData = nullptr;
    LONG stride = 0;
    HRESULT hr = pFrame->GetPlane(plane, &pData);
    if (SUCCEEDED(hr))
        hr = pFrame->GetStride(plane, &stride);
    if (FAILED(hr))
        return hr;
    const std::int64_t rowBytes = FrameLayout::RowBytes(code, plane, m_nWidth);
    const std::int64_t rows = FrameLayout::PlaneRows(code, plane, m_nHeight);
    const std::int64_t extent = FrameLayout::PlaneExtent(stride, rows, rowBytes);
    // A reported stride of 0 is not replaced by a default here, so it fails for any plane that has
    // row bytes.
    if (extent == FrameLayout::kInvalid)
        return MEDIA_E_BAD_FRAME;
    Plane& target = m_oPlanes[plane];
    // Set before the early return, so a frame 0 wide and 4 high still reports its 4 luma rows,
    // with null data and stride 0.
    target.m_nRows = static_cast<LONG>(rows);
    if (rows == 0 || rowBytes == 0)
        return S_OK; // no byte to touch: the plane may be absent
    if (!LiesInside(pData, extent, pBuffer, bufferSize))
        return MEDIA_E_BAD_FRAME;
    target.m_pData = pData;
    target.m_nStride = stride;
    target.m_nRowBytes = static_cast<LONG>(rowBytes);
    return S_OK;
}
