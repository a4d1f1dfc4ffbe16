/*
 * Draws one frame over another in place. Each call clips the overlay to the destination, then
 * settles where its BGRA pixels are read from: the overlay frame itself, or m_oScratch when the
 * two share bytes or the overlay needs decoding. OverlayRow hides that choice from both blending
 * paths, so KeepOverlayApart or DecodeOverlay must run before either of them. The scratch fields
 * describe the current call only and are protected by m_oLock.
 */
#include "CFrameCompositor.h"

#include "MediaFaults.h"
#include "MediaModule.h"
#include "MediaResults.h"

#include <media/Strict.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The bytes a view's single plane spans, as addresses.
struct ByteRange {
    // The end is exclusive, one past the last byte.
    std::uintptr_t m_nStart;
    std::uintptr_t m_nEnd;
};

// In a bottom-up view row 0 has the highest address, so both end rows are looked at. With 3 rows
// of 100 bytes and row 0 at 1200, the last row is at 1000 and the range is 1000 to 1300. Padding
// between rows counts as part of the range.
ByteRange PlaneRange(const FrameView& view, int plane) noexcept
{
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(view.Row(plane, 0));
    const std::uintptr_t other = reinterpret_cast<std::uintptr_t>(view.Row(plane, view.Rows(plane) - 1));
    const std::uintptr_t first = std::min(start, other);
    return {first, std::max(start, other) + static_cast<std::uintptr_t>(view.RowBytes(plane))};
}

// Ranges that merely touch do not overlap, as both ends are exclusive.
bool Overlap(const ByteRange& a, const ByteRange& b) noexcept { return a.m_nStart < b.m_nEnd && b.m_nStart < a.m_nEnd; }

// Whether any plane of the destination shares bytes with the overlay's one plane.
bool SharesBytes(const FrameView& destination, const FrameView& overlay) noexcept
{
    const ByteRange source = PlaneRange(overlay, 0);
    for (int plane = 0; plane < destination.PlaneCount(); ++plane)
        if (Overlap(PlaneRange(destination, plane), source))
            return true;
    return false;
}

std::size_t PixelBytes(LONG pixels) noexcept { return 4 * static_cast<std::size_t>(pixels); }

std::size_t Count(LONG n) noexcept { return static_cast<std::size_t>(n); }

// Never shrinks, so the buffer may be longer than the current overlay needs and hold old bytes
// past it; readers must go by the stride and the placement, not by size().
void Grow(std::vector<BYTE>& buffer, std::size_t size)
{
    if (buffer.size() < size)
        buffer.resize(size);
}

} // namespace

CFrameCompositor::CFrameCompositor() noexcept
    : FreeThreadedComObject(nullptr, &MediaModule::Objects()), m_pBlendRow(SelectBlendRow())
{
}

HRESULT CFrameCompositor::DrawOverlay(IVideoFrame* pDestination, LONG x, LONG y, IVideoFrame* pOverlay,
                                      LONG flags) noexcept
{
    return LockedComBoundary(m_oLock, [&] {
        ThrowIfFailed(MediaFaultPoint(MediaFault::DrawOverlay));
        if (!pDestination || !pOverlay)
            return E_POINTER;
        if (flags != 0)
            return E_INVALIDARG;
        FrameView destination;
        FrameView overlay;
        // Both frames are read and checked before any pixel is written, so a bad overlay cannot
        // leave the destination half drawn.
        ThrowIfFailed(FrameView::Read(pDestination, destination));
        ThrowIfFailed(FrameView::Read(pOverlay, overlay));
        Placement placement;
        if (!Place(destination, x, y, overlay, placement))
            return S_OK;
        // Either branch sets m_bFromScratch afresh; a value left from the previous call would send
        // OverlayRow to the wrong pixels.
        if (overlay.Layout() == CSP_BGRA)
            KeepOverlayApart(destination, overlay, placement);
        else
            DecodeOverlay(overlay, placement);
        if (destination.Layout() == CSP_BGRA)
            Blend(destination, overlay, placement);
        else
            BlendEncoded(destination, overlay, placement);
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
    // Also catches overlays that lie wholly outside, where right or bottom can even be negative.
    if (left >= right || top >= bottom)
        return false;
    // Every value is now between 0 and one of the frames' sizes.
    placement.m_nDestinationX = static_cast<LONG>(left);
    placement.m_nDestinationY = static_cast<LONG>(top);
    // What was clipped off at the left or top is skipped in the overlay. With x = -3 and an
    // overlay 10 wide on a destination 100 wide, left is 0 and right is 7, so drawing starts at
    // overlay column 3 and is 7 wide.
    placement.m_nOverlayX = static_cast<LONG>(left - x);
    placement.m_nOverlayY = static_cast<LONG>(top - y);
    placement.m_nWidth = static_cast<LONG>(right - left);
    placement.m_nHeight = static_cast<LONG>(bottom - top);
    return true;
}

void CFrameCompositor::KeepOverlayApart(const FrameView& destination, const FrameView& overlay,
                                        const Placement& placement)
{
    // A destination of another layout is written band by band while later overlay rows
    // are still to be read, so it is kept apart too.
    m_bFromScratch = SharesBytes(destination, overlay);
    // The scratch stride and offset may now be stale, but OverlayRow does not look at them while
    // the flag is false.
    if (!m_bFromScratch)
        return;
    const std::size_t rowBytes = PixelBytes(placement.m_nWidth);
    m_oScratch.resize(rowBytes * static_cast<std::size_t>(placement.m_nHeight));
    m_nScratchStride = rowBytes;
    // An earlier DecodeOverlay may have left an offset here; these copied rows start right at the
    // placement's first pixel.
    m_nScratchOffset = 0;
    for (LONG row = 0; row < placement.m_nHeight; ++row) {
        const BYTE* source = overlay.Row(0, placement.m_nOverlayY + row) + PixelBytes(placement.m_nOverlayX);
        std::memcpy(m_oScratch.data() + rowBytes * static_cast<std::size_t>(row), source, rowBytes);
    }
}

void CFrameCompositor::DecodeOverlay(const FrameView& overlay, const Placement& placement)
{
    const PixelRect rect{placement.m_nOverlayX, placement.m_nOverlayY, placement.m_nOverlayX + placement.m_nWidth,
                         placement.m_nOverlayY + placement.m_nHeight};
    // Decoding may have to begin left of the wanted pixels, so each scratch row has room for the
    // extra ones and the offset skips them. If rect starts at column 5 and decoding at 4, rows are
    // one pixel longer and the offset is 4 bytes.
    const LONG left = CPictureCodec::DecodedLeft(rect);
    m_nScratchStride = PixelBytes(rect.m_nRight - left);
    m_nScratchOffset = PixelBytes(rect.m_nLeft - left);
    Grow(m_oScratch, m_nScratchStride * Count(placement.m_nHeight));
    const PlaneRef target{m_oScratch.data(), static_cast<std::ptrdiff_t>(m_nScratchStride)};
    const Picture picture = PictureOf(overlay);
    m_oCodec.Decode(picture, YuvMatrixOf(picture), rect, target);
    m_bFromScratch = true;
}

// Row counts from the top of the placement, not of the overlay frame. The pointer is to the first
// drawn pixel and stays valid only until m_oScratch is next resized.
const BYTE* CFrameCompositor::OverlayRow(const FrameView& overlay, const Placement& placement, LONG row) const noexcept
{
    if (m_bFromScratch)
        return m_oScratch.data() + m_nScratchStride * static_cast<std::size_t>(row) + m_nScratchOffset;
    return overlay.Row(0, placement.m_nOverlayY + row) + PixelBytes(placement.m_nOverlayX);
}

void CFrameCompositor::Blend(const FrameView& destination, const FrameView& overlay,
                             const Placement& placement) const noexcept
{
    const std::size_t rowBytes = PixelBytes(placement.m_nWidth);
    for (LONG row = 0; row < placement.m_nHeight; ++row) {
        // Rows are looked up one at a time in each frame, so the two may run in opposite
        // directions in memory.
        BYTE* target = destination.Row(0, placement.m_nDestinationY + row) + PixelBytes(placement.m_nDestinationX);
        m_pBlendRow({target, rowBytes}, {OverlayRow(overlay, placement, row), rowBytes});
    }
}

void CFrameCompositor::BlendEncoded(const FrameView& destination, const FrameView& overlay, const Placement& placement)
{
    const PixelRect covered{placement.m_nDestinationX, placement.m_nDestinationY,
                            placement.m_nDestinationX + placement.m_nWidth,
                            placement.m_nDestinationY + placement.m_nHeight};
    const BYTE* first = OverlayRow(overlay, placement, 0);
    // The stride is measured between two rows, so it comes out negative for a bottom-up overlay
    // read in place. A single row has no second one to measure against, and asking for it could
    // reach past the overlay, so 0 stands in.
    const std::ptrdiff_t stride =
        placement.m_nHeight > 1 ? OverlayRow(overlay, placement, 1) - first : static_cast<std::ptrdiff_t>(0);
    m_oEncoded.Blend(PictureOf(destination), covered, {first, stride});
}
