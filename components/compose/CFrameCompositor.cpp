#include "CFrameCompositor.h"

#include "MediaModule.h"
#include "MediaResults.h"

#include <media/Strict.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The bytes a view's single plane spans, as addresses.
struct ByteRange {
    std::uintptr_t m_nStart;
    std::uintptr_t m_nEnd;
};

ByteRange PlaneRange(const FrameView& view) noexcept
{
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(view.Row(0, 0));
    const std::uintptr_t other = reinterpret_cast<std::uintptr_t>(view.Row(0, view.Rows(0) - 1));
    const std::uintptr_t first = std::min(start, other);
    return {first, std::max(start, other) + static_cast<std::uintptr_t>(view.RowBytes(0))};
}

bool Overlap(const ByteRange& a, const ByteRange& b) noexcept { return a.m_nStart < b.m_nEnd && b.m_nStart < a.m_nEnd; }

std::size_t PixelBytes(LONG pixels) noexcept { return 4 * static_cast<std::size_t>(pixels); }

} // namespace

CFrameCompositor::CFrameCompositor() noexcept : ComObject(nullptr, &MediaModule::Objects()), m_pBlendRow(SelectBlendRow())
{
}

HRESULT CFrameCompositor::DrawOverlay(IVideoFrame* pDestination, LONG x, LONG y, IVideoFrame* pOverlay,
                                      LONG flags) noexcept
{
    return ComBoundary([&] {
        if (!pDestination || !pOverlay)
            return E_POINTER;
        if (flags != 0)
            return E_INVALIDARG;
        FrameView destination;
        FrameView overlay;
        ThrowIfFailed(FrameView::Read(pDestination, destination));
        ThrowIfFailed(FrameView::Read(pOverlay, overlay));
        // Other layouts are converted to BGRA here once the converter exists.
        if (destination.Layout() != CSP_BGRA || overlay.Layout() != CSP_BGRA)
            return MEDIA_E_UNSUPPORTED_LAYOUT;
        Placement placement;
        if (!Place(destination, x, y, overlay, placement))
            return S_OK;
        KeepOverlayApart(destination, overlay, placement);
        Blend(destination, overlay, placement);
        return S_OK;
    });
}

bool CFrameCompositor::Place(const FrameView& destination, LONG x, LONG y, const FrameView& overlay,
                             Placement& placement) noexcept
{
    // In 64 bits: x + width cannot overflow there.
    const std::int64_t left = std::max<std::int64_t>(0, x);
    const std::int64_t top = std::max<std::int64_t>(0, y);
    const std::int64_t right = std::min<std::int64_t>(destination.Width(), std::int64_t(x) + overlay.Width());
    const std::int64_t bottom = std::min<std::int64_t>(destination.Height(), std::int64_t(y) + overlay.Height());
    if (left >= right || top >= bottom)
        return false;
    // Every value is now between 0 and one of the frames' sizes.
    placement.m_nDestinationX = static_cast<LONG>(left);
    placement.m_nDestinationY = static_cast<LONG>(top);
    placement.m_nOverlayX = static_cast<LONG>(left - x);
    placement.m_nOverlayY = static_cast<LONG>(top - y);
    placement.m_nWidth = static_cast<LONG>(right - left);
    placement.m_nHeight = static_cast<LONG>(bottom - top);
    return true;
}

void CFrameCompositor::KeepOverlayApart(const FrameView& destination, const FrameView& overlay,
                                        const Placement& placement)
{
    m_bFromScratch = Overlap(PlaneRange(destination), PlaneRange(overlay));
    if (!m_bFromScratch)
        return;
    const std::size_t rowBytes = PixelBytes(placement.m_nWidth);
    m_oScratch.resize(rowBytes * static_cast<std::size_t>(placement.m_nHeight));
    for (LONG row = 0; row < placement.m_nHeight; ++row) {
        const BYTE* source = overlay.Row(0, placement.m_nOverlayY + row) + PixelBytes(placement.m_nOverlayX);
        std::memcpy(m_oScratch.data() + rowBytes * static_cast<std::size_t>(row), source, rowBytes);
    }
}

const BYTE* CFrameCompositor::OverlayRow(const FrameView& overlay, const Placement& placement, LONG row) const noexcept
{
    if (m_bFromScratch)
        return m_oScratch.data() + PixelBytes(placement.m_nWidth) * static_cast<std::size_t>(row);
    return overlay.Row(0, placement.m_nOverlayY + row) + PixelBytes(placement.m_nOverlayX);
}

void CFrameCompositor::Blend(const FrameView& destination, const FrameView& overlay,
                             const Placement& placement) const noexcept
{
    const std::size_t rowBytes = PixelBytes(placement.m_nWidth);
    for (LONG row = 0; row < placement.m_nHeight; ++row) {
        BYTE* target = destination.Row(0, placement.m_nDestinationY + row) + PixelBytes(placement.m_nDestinationX);
        m_pBlendRow({target, rowBytes}, {OverlayRow(overlay, placement, row), rowBytes});
    }
}
