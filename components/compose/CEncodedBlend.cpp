/*
 * Walks the covered rows from top to bottom in bands, using two band slots in turn so that one
 * decoded band can wait while the next is decoded. Decoding finds the visible columns, blends the
 * overlay into a private copy of the pixels and marks the visible ones in a mask; encoding then
 * writes the picture from that copy. Slots and codec are kept between calls, so one object must
 * not run two calls at once.
 */
#include "CEncodedBlend.h"

#include "ChromaAligned.h"
#include "pixels/MaskRow.h"

#include <algorithm>
#include <cstring>

namespace {

std::size_t PixelBytes(LONG pixels) noexcept { return 4 * static_cast<std::size_t>(pixels); }

std::size_t Count(LONG n) noexcept { return static_cast<std::size_t>(n); }

// Never shrinks, so a buffer may be larger than its band; sizes and strides come from the band's
// rectangles, not from the vector.
void Grow(std::vector<BYTE>& buffer, std::size_t size)
{
    if (buffer.size() < size)
        buffer.resize(size);
}

} // namespace

CEncodedBlend::CEncodedBlend() noexcept : m_pBlendRow(SelectBlendRow()) {}

void CEncodedBlend::Blend(const Picture& picture, const PixelRect& covered, const BgraRows& overlay)
{
    if (m_bReferenceForm) {
        BlendWhole(picture, covered, overlay);
        return;
    }
    // Bands must start on a chroma row pair, so the walk begins at the aligned top, which may lie
    // above covered.
    const PixelRect chroma = ChromaAligned(picture.m_eLayout, covered, picture.m_nWidth, picture.m_nHeight);
    const YuvMatrix& matrix = YuvMatrixOf(picture);
    const LONG bandRows = HasChromaRowPairs(picture.m_eLayout) ? 2 : 1;
    // Every buffer at its largest before the first band is written: nothing below throws.
    const std::size_t widest = Count(DecodeContext(picture.m_eLayout, chroma).Width());
    m_oCodec.Reserve(picture.m_nWidth);
    for (Band& band : m_oBands) {
        // Four bytes per pixel here, one in the mask: a context 642 wide with two rows takes 5,136
        // and 1,284 bytes.
        Grow(band.m_oRegion, 4 * widest * Count(bandRows));
        Grow(band.m_oMask, widest * Count(bandRows));
    }
    Band* pending = nullptr;
    int next = 0;
    for (LONG top = chroma.m_nTop; top < chroma.m_nBottom; top += bandRows) {
        Band& band = m_oBands[next];
        const bool decoded =
            DecodeBand(picture, matrix, covered, overlay, top, std::min(top + bandRows, chroma.m_nBottom), band);
        // Runs even when the new band turned out invisible, so at most one band is ever waiting.
        if (pending)
            EncodeBand(picture, matrix, *pending);
        pending = decoded ? &band : nullptr;
        // Switching only after a successful decode keeps next off the slot that is waiting; an
        // invisible band leaves its slot free for reuse.
        if (decoded)
            next ^= 1;
    }
    // The last decoded band has no successor to trigger its encoding.
    if (pending)
        EncodeBand(picture, matrix, *pending);
}

bool CEncodedBlend::DecodeBand(const Picture& picture, const YuvMatrix& matrix, const PixelRect& covered,
                               const BgraRows& overlay, LONG top, LONG bottom, Band& band)
{
    // An aligned band can reach past covered, where the overlay has no rows. With covered starting
    // at row 3 and the band at row 2, first is 3.
    const LONG first = std::max(top, covered.m_nTop);
    const LONG end = std::min(bottom, covered.m_nBottom);
    // The visible columns of the band's overlay rows, counted from covered's left.
    std::size_t spanLeft = Count(covered.Width()), spanRight = 0;
    // Takes the union of the rows' spans: 10 to 20 and 15 to 40 give 10 to 40. The starting values
    // are an empty span, which survives if no row is visible.
    for (LONG y = first; y < end; ++y) {
        std::size_t left = 0, right = 0;
        VisibleSpan(overlay.Row(y - covered.m_nTop), Count(covered.Width()), left, right);
        if (left < right) {
            spanLeft = std::min(spanLeft, left);
            spanRight = std::max(spanRight, right);
        }
    }
    if (spanLeft >= spanRight)
        return false;
    // The span lies inside covered, whose width is a LONG.
    const LONG spanColumn = static_cast<LONG>(spanLeft);
    band.m_oCovered = {covered.m_nLeft + spanColumn, first, covered.m_nLeft + static_cast<LONG>(spanRight), end};
    // Aligned again from the narrower visible span, so columns without visible pixels are not
    // decoded needlessly.
    band.m_oChroma = ChromaAligned(picture.m_eLayout, band.m_oCovered, picture.m_nWidth, picture.m_nHeight);
    band.m_oContext = DecodeContext(picture.m_eLayout, band.m_oChroma);
    const PixelRect& context = band.m_oContext;
    const std::size_t maskBytes = Count(context.Width()) * Count(context.Height());
    const PlaneRef region{band.m_oRegion.data(), static_cast<std::ptrdiff_t>(PixelBytes(context.Width()))};
    m_oCodec.Decode(picture, matrix, context, region);
    // The slot still holds an earlier band's mask, and context pixels outside the visible span
    // must read as unchanged.
    std::memset(band.m_oMask.data(), 0, maskBytes);
    // Offset of the span inside the context: a span from column 101 in a context from 99 gives 2,
    // which is 8 bytes into a region row.
    const LONG column = band.m_oCovered.m_nLeft - context.m_nLeft;
    const std::size_t width = Count(band.m_oCovered.Width());
    for (LONG y = first; y < end; ++y) {
        const BYTE* source = overlay.Row(y - covered.m_nTop) + PixelBytes(spanColumn);
        const LONG row = y - context.m_nTop;
        m_pBlendRow({region.Row(row) + PixelBytes(column), 4 * width}, {source, 4 * width});
        AlphaMaskRow(source, band.m_oMask.data() + Count(row) * Count(context.Width()) + Count(column), width);
    }
    return true;
}

void CEncodedBlend::EncodeBand(const Picture& picture, const YuvMatrix& matrix, Band& band)
{
    const PixelRect& context = band.m_oContext;
    // Both strides must match the layout DecodeBand used, so they are derived from the same stored
    // context.
    const PlaneRef region{band.m_oRegion.data(), static_cast<std::ptrdiff_t>(PixelBytes(context.Width()))};
    const PlaneRef mask{band.m_oMask.data(), static_cast<std::ptrdiff_t>(context.Width())};
    m_oCodec.Encode(region, context, picture, matrix, band.m_oCovered, band.m_oChroma, &mask);
}
