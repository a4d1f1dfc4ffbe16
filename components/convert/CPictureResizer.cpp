/*
 * Resizes a picture held in a working layout, or one window of the resized whole, with separate
 * vertical and horizontal filters. Resize describes each axis by a key, rebuilds the filters only
 * when a key has changed, grows the scratch buffers and then treats BGRA as one plane of four
 * channels, or the YUV planes one after another. A pair of identity filters becomes a plain copy
 * and a pair of halving filters a single kernel; otherwise the columns are filtered into 16-bit
 * rows, from which the row kernels make the target rows. Filters and buffers are kept between
 * calls and shared by the steps.
 */
#include "CPictureResizer.h"

#include <algorithm>
#include <cstring>

namespace {

bool SameGrid(const SampleGrid& a, const SampleGrid& b) noexcept
{
    return a.m_nCount == b.m_nCount && a.m_nStep == b.m_nStep && a.m_nOffset == b.m_nOffset;
}

// 4:2:0 has a chroma row centred between two pixel rows, 4:2:2 one on each pixel row.
SampleGrid ChromaRows(const Picture& picture) noexcept
{
    return HasChromaRowPairs(picture.m_eLayout) ? CentredPairGrid(picture.m_nHeight) : PixelGrid(picture.m_nHeight);
}

bool IsCopy(const CResizeFilter& x, const CResizeFilter& y) noexcept { return x.IsIdentity() && y.IsIdentity(); }

// Goes row by row because the two planes may have different strides, and bytes beyond rowBytes are
// left alone.
void CopyPlane(const PlaneRef& source, const PlaneRef& target, std::size_t rowBytes, std::size_t rows) noexcept
{
    for (std::size_t y = 0; y < rows; ++y)
        std::memcpy(target.Row(static_cast<LONG>(y)), source.Row(static_cast<LONG>(y)), rowBytes);
}

template <class T>
void Grow(std::vector<T>& buffer, std::size_t size)
{
    // Only grows, so preparing for a smaller plane does not take space from a larger one.
    if (buffer.size() < size)
        buffer.resize(size);
}

} // namespace

// Covers each value Prepare hands to BuildWindow for an axis except the tap alignment, which is
// compared separately. A new input to the filters must be added here, or stale filters would be
// reused.
bool CPictureResizer::AxisKey::operator==(const AxisKey& other) const noexcept
{
    return SameGrid(m_oSource, other.m_oSource) && m_nSourceLength == other.m_nSourceLength &&
           SameGrid(m_oTarget, other.m_oTarget) && m_nTargetLength == other.m_nTargetLength &&
           m_nFirst == other.m_nFirst && m_nCount == other.m_nCount;
}

void CPictureResizer::PlaneFilters::Prepare(const AxisKey& x, const AxisKey& y, std::size_t tapAlign)
{
    // Repeated conversions with the same sizes and window stop here and build nothing.
    if (m_bBuilt && m_oKeyX == x && m_oKeyY == y && m_nTapAlign == tapAlign)
        return;
    // Cleared first, so that if a build throws, the next call builds again instead of matching old
    // keys against half-replaced filters.
    m_bBuilt = false;
    m_oX.BuildWindow(x.m_oSource, x.m_nSourceLength, x.m_oTarget, x.m_nTargetLength, x.m_nFirst, x.m_nCount, tapAlign);
    m_oY.BuildWindow(y.m_oSource, y.m_nSourceLength, y.m_oTarget, y.m_nTargetLength, y.m_nFirst, y.m_nCount, tapAlign);
    m_oKeyX = x;
    m_oKeyY = y;
    m_nTapAlign = tapAlign;
    m_bBuilt = true;
}

CPictureResizer::CPictureResizer() noexcept : m_pKernel(&SelectResizeRow()) {}

// Keeps the address only, so the kernel must outlive the resizer.
CPictureResizer::CPictureResizer(const ResizeRowKernel& kernel) noexcept : m_pKernel(&kernel) {}

void CPictureResizer::Resize(const Picture& source, const Picture& target)
{
    Resize(source, target, WholeWindow(target));
}

namespace {

// The samples of a window of count pixels from pixel first of a whole of length pixels
// along one axis, in the whole's grid (first even for the pair grids).
struct AxisPart {
    SampleGrid m_oGrid;
    LONG m_nFirst;
    LONG m_nCount;
};

AxisPart PixelPart(LONG length, LONG first, LONG count) noexcept { return {PixelGrid(length), first, count}; }
AxisPart CositedPart(LONG length, LONG first, LONG count) noexcept
{
    // The grid is the whole's, while the count is that of a picture as long as the part. A window
    // starting at pixel 6 starts at chroma sample 3; an odd start would round down and shift the
    // chroma.
    return {CositedPairGrid(length), first / 2, CositedPairGrid(count).m_nCount};
}
AxisPart CentredPart(LONG length, LONG first, LONG count) noexcept
{
    return {CentredPairGrid(length), first / 2, CentredPairGrid(count).m_nCount};
}

} // namespace

void CPictureResizer::Resize(const Picture& source, const Picture& target, const PictureWindow& window)
{
    const LONG ws = source.m_nWidth, hs = source.m_nHeight, wt = target.m_nWidth, ht = target.m_nHeight;
    // The size of the whole sets the scale; the target's size only says how much of it is made.
    const LONG wf = window.m_nWidth, hf = window.m_nHeight;
    const auto key = [](const SampleGrid& grid, LONG length, const AxisPart& part, LONG wholeLength) {
        // The whole's length goes into the key next to the part's first and count, so a window's
        // samples get the same weights as they would in the whole.
        return AxisKey{grid, length, part.m_oGrid, wholeLength, part.m_nFirst, part.m_nCount};
    };
    const AxisKey lumaX = key(PixelGrid(ws), ws, PixelPart(wf, window.m_nLeft, wt), wf);
    const AxisKey lumaY = key(PixelGrid(hs), hs, PixelPart(hf, window.m_nTop, ht), hf);
    if (source.m_eLayout == PixelLayout::Bgra) {
        m_oMain.Prepare(lumaX, lumaY, kBgraTapAlign);
        // Comes after Prepare, because the buffer sizes are read from the finished filters.
        Reserve(m_oMain, 4);
        ResizeBgra(source.m_oPlanes[0], target.m_oPlanes[0], m_oMain);
        return;
    }
    // The chroma rows follow the target's shape here and the source's in ChromaRows, so a resize
    // can also turn 4:2:0 into 4:2:2 or back.
    const bool pairRows = HasChromaRowPairs(target.m_eLayout);
    const AxisPart chromaRows =
        pairRows ? CentredPart(hf, window.m_nTop, ht) : PixelPart(hf, window.m_nTop, ht);
    m_oMain.Prepare(lumaX, lumaY, kPlaneTapAlign);
    // U and V have the same geometry and share this one pair of filters.
    m_oChroma.Prepare(key(CositedPairGrid(ws), ws, CositedPart(wf, window.m_nLeft, wt), wf),
                      key(ChromaRows(source), hs, chromaRows, hf), kPlaneTapAlign);
    Reserve(m_oMain, 1);
    // Both reservations precede the first plane, so a failed allocation leaves the target
    // unwritten. They share their buffers, which end up fit for the larger need.
    Reserve(m_oChroma, 1);
    for (int plane = 0; plane < 3; ++plane)
        ResizePlane(source.m_oPlanes[plane], target.m_oPlanes[plane], plane == 0 ? m_oMain : m_oChroma);
}

void CPictureResizer::Reserve(const PlaneFilters& filters, std::size_t channels)
{
    // One pointer for each vertical tap, filled by ColumnsOf.
    Grow(m_oRows, filters.m_oY.TapCount());
    // The row kernels read up to a stride past the last sample.
    const std::size_t values = channels * (filters.m_oX.SourceCount() + filters.m_oX.Stride());
    // Twice the values, for two filtered rows side by side. The users split the buffer at half its
    // actual size, so each half is long enough even when an earlier call made it larger.
    if (channels == 4)
        Grow(m_oColumnsBgra, 2 * values);
    else
        Grow(m_oColumns, 2 * values);
}

CPictureResizer::ColumnTaps CPictureResizer::ColumnsOf(const PlaneRef& source, const CResizeFilter& vertical,
                                                       std::size_t k) noexcept
{
    const ResizeTaps taps = vertical.Taps();
    // The weights of target row k start at k strides, since the taps are padded to an alignment.
    const std::int16_t* weights = taps.m_pWeights + k * taps.m_nStride;
    // A tap of weight 0 adds nothing; every sample has one tap of weight above 0.
    std::size_t begin = 0, end = vertical.TapCount();
    // Drops zero weights at the end, then at the start, but keeps at least one tap. Weights 0, 5,
    // 3, 0 leave begin 1 and end 3: two taps, beginning one source row later.
    while (end > begin + 1 && weights[end - 1] == 0)
        --end;
    while (begin + 1 < end && weights[begin] == 0)
        ++begin;
    const std::int32_t first = taps.m_pStarts[k] + static_cast<std::int32_t>(begin);
    // Rows of dropped taps are never looked up, which spares the kernel reading them.
    for (std::size_t t = 0; t < end - begin; ++t)
        m_oRows[t] = source.Row(static_cast<LONG>(first + static_cast<std::int32_t>(t)));
    // The pointers lie in m_oRows, which the next call overwrites, so each result must be used
    // before another is asked for.
    return {m_oRows.data(), weights + begin, end - begin};
}

void CPictureResizer::ResizePlane(const PlaneRef& source, const PlaneRef& target, const PlaneFilters& filters)
{
    const CResizeFilter& x = filters.m_oX;
    const CResizeFilter& y = filters.m_oY;
    if (IsCopy(x, y)) {
        CopyPlane(source, target, x.SourceCount(), y.SourceCount());
        return;
    }
    const ResizeTaps vertical = y.Taps(), horizontal = x.Taps();
    // Both axes must halve; if one does not, the general path handles both.
    if (x.IsHalving() && y.IsHalving()) {
        // The first start is where the window's part begins in the source, and the kernel goes on
        // from there without looking at the other starts.
        const std::size_t left = static_cast<std::size_t>(horizontal.m_pStarts[0]);
        for (std::size_t k = 0; k < vertical.m_nCount; ++k) {
            const LONG top = vertical.m_pStarts[k];
            // Each target row is made from two adjacent source rows, top and top + 1, with no
            // intermediate row.
            m_pKernel->m_pHalvePlane(source.Row(top) + left, source.Row(top + 1) + left, target.Row(static_cast<LONG>(k)),
                                     horizontal.m_nCount);
        }
        return;
    }
    // Target rows in pairs, whose row passes share their taps.
    std::int16_t* columns[2] = {m_oColumns.data(), m_oColumns.data() + m_oColumns.size() / 2};
    std::size_t k = 0;
    // Five target rows run as 0 and 1, then 2 and 3, and row 4 is left for the single-row kernel
    // below.
    for (; k + 2 <= vertical.m_nCount; k += 2) {
        for (std::size_t r = 0; r < 2; ++r) {
            const ColumnTaps column = ColumnsOf(source, y, k + r);
            // Filters the full source width before any horizontal step, because the row taps may
            // reach any of those samples.
            m_pKernel->m_pColumns(column.m_pRows, column.m_pWeights, column.m_nTaps, columns[r], x.SourceCount());
        }
        m_pKernel->m_pRowPair(columns[0], columns[1], horizontal, target.Row(static_cast<LONG>(k)),
                              target.Row(static_cast<LONG>(k + 1)));
    }
    if (k < vertical.m_nCount) {
        const ColumnTaps column = ColumnsOf(source, y, k);
        m_pKernel->m_pColumns(column.m_pRows, column.m_pWeights, column.m_nTaps, columns[0], x.SourceCount());
        m_pKernel->m_pRow(columns[0], horizontal, target.Row(static_cast<LONG>(k)));
    }
}

// Follows the same three paths as ResizePlane, but with four channels to a pixel and unsigned
// intermediate values, which need their own buffer and kernels.
void CPictureResizer::ResizeBgra(const PlaneRef& source, const PlaneRef& target, const PlaneFilters& filters)
{
    const CResizeFilter& x = filters.m_oX;
    const CResizeFilter& y = filters.m_oY;
    if (IsCopy(x, y)) {
        // SourceCount is in pixels, so the byte count takes the factor 4; the row count does not.
        CopyPlane(source, target, 4 * x.SourceCount(), y.SourceCount());
        return;
    }
    const ResizeTaps vertical = y.Taps(), horizontal = x.Taps();
    if (x.IsHalving() && y.IsHalving()) {
        // The start is a pixel index and becomes a byte offset here.
        const std::size_t left = 4 * static_cast<std::size_t>(horizontal.m_pStarts[0]);
        for (std::size_t k = 0; k < vertical.m_nCount; ++k) {
            const LONG top = vertical.m_pStarts[k];
            m_pKernel->m_pHalveBgra(source.Row(top) + left, source.Row(top + 1) + left, target.Row(static_cast<LONG>(k)),
                                    horizontal.m_nCount);
        }
        return;
    }
    // Target rows in pairs, whose row passes share their taps.
    std::uint16_t* columns[2] = {m_oColumnsBgra.data(), m_oColumnsBgra.data() + m_oColumnsBgra.size() / 2};
    std::size_t k = 0;
    for (; k + 2 <= vertical.m_nCount; k += 2) {
        for (std::size_t r = 0; r < 2; ++r) {
            const ColumnTaps column = ColumnsOf(source, y, k + r);
            m_pKernel->m_pColumnsBgra(column.m_pRows, column.m_pWeights, column.m_nTaps, columns[r], x.SourceCount());
        }
        m_pKernel->m_pRowBgraPair(columns[0], columns[1], horizontal, target.Row(static_cast<LONG>(k)),
                                  target.Row(static_cast<LONG>(k + 1)));
    }
    // An odd last row has no partner, so it uses the first half of the buffer and the single-row
    // kernel.
    if (k < vertical.m_nCount) {
        const ColumnTaps column = ColumnsOf(source, y, k);
        m_pKernel->m_pColumnsBgra(column.m_pRows, column.m_pWeights, column.m_nTaps, columns[0], x.SourceCount());
        m_pKernel->m_pRowBgra(columns[0], horizontal, target.Row(static_cast<LONG>(k)));
    }
}
