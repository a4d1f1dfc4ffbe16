/*
 * Turns RGB and YUV pictures into BGRA rows and back, and moves bytes between layouts that share a
 * working layout. Decode and Encode go row by row through kernels picked at construction; a packed
 * 4:2:2 row passes through the codec's planar buffers, unpacked into them to be read and packed
 * from them to be written. Transcode joins the two, by way of a band of BGRA rows when neither
 * picture is BGRA, and Repack does no colour arithmetic. The row buffers are shared by these calls
 * and grown before the first pixel is written, so one codec serves one call at a time.
 */
#include "CPictureCodec.h"

#include "pixels/MaskRow.h"

#include <algorithm>
#include <cstring>

namespace {

// Rows a band of Transcode decodes at once: even, so that 4:2:0 row pairs stay whole.
constexpr LONG kBandRows = 16;

// n must not be negative: the cast would wrap it to a huge size.
std::size_t Count(LONG n) noexcept { return static_cast<std::size_t>(n); }

// Rounds up, so the last column of an odd width has a chroma sample of its own: width 5 gives 3
// samples.
LONG ChromaWidth(LONG width) noexcept { return (width + 1) / 2; }

// Never shrinks, so a small picture after a large one keeps the larger buffer. A resize can move
// the bytes, so pointers into the buffer are taken after this call.
void Grow(std::vector<BYTE>& buffer, std::size_t size)
{
    if (buffer.size() < size)
        buffer.resize(size);
}

bool IsPacked422(PixelLayout layout) noexcept { return layout == PixelLayout::Yuy2 || layout == PixelLayout::Uyvy; }

// Whatever is not Yuy2 counts as Uyvy, so callers sort out the planar and RGB layouts first.
PackedYuvOrder OrderOf(PixelLayout layout) noexcept
{
    return layout == PixelLayout::Yuy2 ? PackedYuvOrder::Yuy2 : PackedYuvOrder::Uyvy;
}

// The chroma rows a pixel row decodes from: the nearer and the farther of the two around
// it (4:2:0), or its own row twice (4:2:2).
void ChromaRowsOf(const Picture& picture, LONG y, LONG& nearRow, LONG& farRow) noexcept
{
    // With the same row given as near and far, 4:2:2 needs no kernel of its own.
    if (!HasChromaRowPairs(picture.m_eLayout)) {
        nearRow = farRow = y;
        return;
    }
    // The index of the last chroma row, with the height rounded up: height 5 has chroma rows 0 to
    // 2.
    const LONG last = (picture.m_nHeight + 1) / 2 - 1;
    nearRow = y / 2;
    // An even row is the upper one of its pair and leans towards the chroma row above, an odd row
    // towards the one below. Row 4 takes near 2 and far 1, row 5 near 2 and far 3. At the
    // picture's edges the far row is clamped onto the near one: row 0 takes 0 and 0.
    farRow = y % 2 == 0 ? std::max<LONG>(nearRow - 1, 0) : std::min<LONG>(nearRow + 1, last);
}

bool Contains(LONG low, LONG high, LONG value) noexcept { return low <= value && value < high; }

// Copies count bytes, or with a mask only those whose mask byte is set.
void CopyRow(const BYTE* source, BYTE* target, const BYTE* mask, std::size_t count) noexcept
{
    if (mask)
        CopyMaskedRow(source, target, mask, count, 1);
    else
        std::memcpy(target, source, count);
}

} // namespace

CPictureCodec::CPictureCodec() noexcept
    : m_pDecode(SelectYuvDecodeRow()), m_pEncode(&SelectYuvEncodeRow()), m_pPacked(&SelectPackedYuvRow())
{
}

void CPictureCodec::Reserve(LONG width)
{
    // Decode's packed rows take a unit more than the picture's chroma width.
    const std::size_t units = Count(ChromaWidth(width)) + 1;
    // Four bytes a pixel, although a luma row takes one: EncodeRgb also keeps a packed BGR row of
    // three bytes a pixel here. The size must not fall below what Encode asks for, or Encode would
    // allocate after all.
    Grow(m_oLuma, 4 * Count(width));
    Grow(m_oU, units);
    Grow(m_oV, units);
    Grow(m_oPairs, units);
    Grow(m_oUnpackedY, 2 * units);
    Grow(m_oUnpackedU, units);
    Grow(m_oUnpackedV, units);
}

void CPictureCodec::Decode(const Picture& source, const YuvMatrix& matrix, const PixelRect& rect, const PlaneRef& target)
{
    const LONG left = DecodedLeft(rect);
    if (IsPacked422(source.m_eLayout)) {
        // One unit beyond rect's own, because DecodeYuvRow also reads the chroma sample after the
        // last pixel. For left 2 and right 7 that is 4 - 1 + 1 = 4 units.
        const std::size_t units = Count(ChromaWidth(rect.m_nRight) - left / 2 + 1);
        // Grown before the loop, so that a failed allocation leaves target untouched.
        Grow(m_oUnpackedY, 2 * units);
        Grow(m_oUnpackedU, units);
        Grow(m_oUnpackedV, units);
    }
    for (LONG y = rect.m_nTop; y < rect.m_nBottom; ++y) {
        // Rows of target count from rect's top, while y counts from the picture's.
        BYTE* out = target.Row(y - rect.m_nTop);
        if (IsRgb(source.m_eLayout))
            DecodeRgbRow(source, y, left, rect.m_nRight, out);
        else
            DecodeYuvRow(source, matrix, y, left, rect.m_nRight, out);
    }
}

void CPictureCodec::DecodeRgbRow(const Picture& source, LONG y, LONG left, LONG right, BYTE* target) const noexcept
{
    const BYTE* row = source.m_oPlanes[0].Row(y);
    // A BGRA source keeps its alpha bytes, being copied as it is.
    if (source.m_eLayout == PixelLayout::Bgra)
        std::memcpy(target, row + 4 * Count(left), 4 * Count(right - left));
    else
        BgrToBgraRow(row + 3 * Count(left), target, Count(right - left));
}

void CPictureCodec::DecodeYuvRow(const Picture& source, const YuvMatrix& matrix, LONG y, LONG left, LONG right,
                                 BYTE* target)
{
    // left comes rounded down to even, so this sample is co-sited with the first pixel decoded and
    // the kernel starts on a whole pair.
    const LONG first = left / 2;
    // A last odd pixel interpolates towards the sample after it, when there is one.
    const LONG end = std::min(ChromaWidth(source.m_nWidth), ChromaWidth(right) + 1);
    // For columns 0 to 4 of a picture 8 wide, end is min(4, 2 + 1) = 3: pixel 3 lies between
    // samples 1 and 2. For right 8, end stays at 4, the picture's last sample, and nothing is read
    // beyond the row.
    const std::size_t chromaCount = Count(end - first);
    if (IsPacked422(source.m_eLayout)) {
        const Row422 row = UnpackRow(source, y, first, end);
        // Each chroma row is passed as both near and far, as ChromaRowsOf does for planar 4:2:2.
        m_pDecode(row.m_pY, row.m_pU, row.m_pU, row.m_pV, row.m_pV, chromaCount, target, Count(right - left), matrix);
        return;
    }
    LONG nearRow = 0, farRow = 0;
    ChromaRowsOf(source, y, nearRow, farRow);
    const PlaneRef& u = source.m_oPlanes[1];
    const PlaneRef& v = source.m_oPlanes[2];
    // Luma advances by pixels and chroma by samples, so the two offsets differ: left 6 goes with
    // first 3.
    m_pDecode(source.m_oPlanes[0].Row(y) + left, u.Row(nearRow) + first, u.Row(farRow) + first, v.Row(nearRow) + first,
              v.Row(farRow) + first, chromaCount, target, Count(right - left), matrix);
}

// The rows returned begin at firstUnit, not at column 0. For a packed source they point into the
// m_oUnpacked buffers and hold until the next call; EncodePackedRow relies on that and edits the
// buffers in place.
CPictureCodec::Row422 CPictureCodec::UnpackRow(const Picture& source, LONG y, LONG firstUnit, LONG endUnit)
{
    if (source.m_eLayout == PixelLayout::Yuv422)
        return {source.m_oPlanes[0].Row(y) + 2 * Count(firstUnit), source.m_oPlanes[1].Row(y) + firstUnit,
                source.m_oPlanes[2].Row(y) + firstUnit};
    // Whole units: the unused second luma byte of an odd row's last unit comes along, so
    // that packing the row again gives it back.
    const LONG pixels = 2 * (endUnit - firstUnit);
    // Decode, Encode and Repack have already grown these buffers to at least this size, so nothing
    // is allocated here in the middle of a picture.
    Grow(m_oUnpackedY, 2 * Count(endUnit - firstUnit));
    Grow(m_oUnpackedU, Count(endUnit - firstUnit));
    Grow(m_oUnpackedV, Count(endUnit - firstUnit));
    // A unit is four bytes for two pixels: two luma samples, one U and one V. Hence the factor 4
    // for the offset and 2 for the pixel count.
    m_pPacked->Unpack(OrderOf(source.m_eLayout))(source.m_oPlanes[0].Row(y) + 4 * Count(firstUnit), m_oUnpackedY.data(),
                                                  m_oUnpackedU.data(), m_oUnpackedV.data(), Count(pixels));
    return {m_oUnpackedY.data(), m_oUnpackedU.data(), m_oUnpackedV.data()};
}

void CPictureCodec::Encode(const PlaneRef& source, const PixelRect& context, const Picture& target,
                           const YuvMatrix& matrix, const PixelRect& luma, const PixelRect& chroma, const PlaneRef* mask)
{
    // chroma's left is even, so this equals the rounded-up half of its width: columns 2 to 7 give
    // 4 - 1 = 3 units.
    const std::size_t units = Count(ChromaWidth(chroma.m_nRight) - chroma.m_nLeft / 2);
    // Everything the helpers write into is grown here, before the target changes. EncodeRgb and
    // EncodeLumaRow do not check the size of m_oLuma themselves.
    Grow(m_oLuma, 4 * Count(luma.Width()));
    Grow(m_oU, units);
    Grow(m_oV, units);
    Grow(m_oPairs, units);
    Grow(m_oUnpackedY, 2 * units);
    Grow(m_oUnpackedU, units);
    Grow(m_oUnpackedV, units);
    if (IsRgb(target.m_eLayout)) {
        EncodeRgb(source, context, target, luma, mask);
    } else if (IsPacked422(target.m_eLayout)) {
        // The rows come from chroma alone, because both kinds of sample share one packed row: a
        // row of luma outside chroma's rows would not be written.
        for (LONG y = chroma.m_nTop; y < chroma.m_nBottom; ++y)
            EncodePackedRow(source, context, target, matrix, y, luma, chroma, mask);
    } else {
        EncodePlanarLuma(source, context, target, matrix, luma, mask);
        EncodePlanarChroma(source, context, target, matrix, chroma, mask);
    }
}

void CPictureCodec::EncodeRgb(const PlaneRef& source, const PixelRect& context, const Picture& target,
                              const PixelRect& luma, const PlaneRef* mask) noexcept
{
    const bool bgra = target.m_eLayout == PixelLayout::Bgra;
    const std::size_t pixelBytes = bgra ? 4 : 3;
    const std::size_t width = Count(luma.Width());
    // source and mask are indexed relative to context, target by its own coordinates. Context left
    // 10 and luma left 12 read from column 2 and write to column 12.
    const LONG column = luma.m_nLeft - context.m_nLeft;
    for (LONG y = luma.m_nTop; y < luma.m_nBottom; ++y) {
        const BYTE* in = source.Row(y - context.m_nTop) + 4 * Count(column);
        BYTE* out = target.m_oPlanes[0].Row(y) + pixelBytes * Count(luma.m_nLeft);
        const BYTE* pixels = in;
        if (!bgra) {
            // Without a mask the BGR pixels go straight into the target. With one they must wait
            // in m_oLuma, since the conversion writes whole rows and would overwrite pixels the
            // mask protects.
            BYTE* packed = mask ? m_oLuma.data() : out;
            BgraToBgrRow(in, packed, width);
            pixels = packed;
        }
        // For BGR without a mask neither branch runs: the conversion above has already filled the
        // row.
        if (mask)
            CopyMaskedRow(pixels, out, mask->Row(y - context.m_nTop) + column, width, pixelBytes);
        else if (bgra)
            std::memcpy(out, in, 4 * width);
    }
}

// Leaves the row in m_oLuma, whose index 0 stands for luma's left column. The caller copies it on,
// through its mask, before the next row replaces it.
void CPictureCodec::EncodeLumaRow(const PlaneRef& source, const PixelRect& context, const YuvMatrix& matrix, LONG y,
                                  const PixelRect& luma)
{
    const BYTE* in = source.Row(y - context.m_nTop) + 4 * Count(luma.m_nLeft - context.m_nLeft);
    m_pEncode->m_pLuma(in, m_oLuma.data(), Count(luma.Width()), matrix);
}

void CPictureCodec::EncodeChromaRow(const PlaneRef& source, const PixelRect& context, const YuvMatrix& matrix, LONG r0,
                                    LONG r1, const PixelRect& chroma, const PlaneRef* mask)
{
    const LONG column = chroma.m_nLeft - context.m_nLeft;
    const BYTE* a = source.Row(r0 - context.m_nTop) + 4 * Count(column);
    const BYTE* b = source.Row(r1 - context.m_nTop) + 4 * Count(column);
    // The flag tells the kernel that a pixel lies left of the first one. It is then read from
    // source, so context must begin further left than chroma.
    m_pEncode->m_pChroma(a, b, chroma.m_nLeft > 0, m_oU.data(), m_oV.data(), Count(chroma.Width()), matrix);
    // Folds the two mask rows into one byte per chroma sample. For 4:2:2 r0 and r1 are the same
    // row, and the pair mask covers just that row's two pixels.
    if (mask)
        PairMaskRow(mask->Row(r0 - context.m_nTop) + column, mask->Row(r1 - context.m_nTop) + column, m_oPairs.data(),
                    Count(chroma.Width()));
}

void CPictureCodec::EncodePlanarLuma(const PlaneRef& source, const PixelRect& context, const Picture& target,
                                     const YuvMatrix& matrix, const PixelRect& luma, const PlaneRef* mask)
{
    const std::size_t width = Count(luma.Width());
    for (LONG y = luma.m_nTop; y < luma.m_nBottom; ++y) {
        BYTE* out = target.m_oPlanes[0].Row(y) + luma.m_nLeft;
        // Without a mask the kernel writes directly into the target plane, which saves the copy
        // through m_oLuma.
        if (!mask) {
            const BYTE* in = source.Row(y - context.m_nTop) + 4 * Count(luma.m_nLeft - context.m_nLeft);
            m_pEncode->m_pLuma(in, out, width, matrix);
            continue;
        }
        EncodeLumaRow(source, context, matrix, y, luma);
        CopyRow(m_oLuma.data(), out, mask->Row(y - context.m_nTop) + (luma.m_nLeft - context.m_nLeft), width);
    }
}

void CPictureCodec::EncodePlanarChroma(const PlaneRef& source, const PixelRect& context, const Picture& target,
                                       const YuvMatrix& matrix, const PixelRect& chroma, const PlaneRef* mask)
{
    const bool pairs = HasChromaRowPairs(target.m_eLayout);
    const LONG first = pairs ? chroma.m_nTop / 2 : chroma.m_nTop;
    // An odd bottom can only be the picture's height, and rounding up keeps its single row: bottom
    // 5 gives chroma rows up to 2.
    const LONG end = pairs ? (chroma.m_nBottom + 1) / 2 : chroma.m_nBottom;
    const std::size_t count = Count(ChromaWidth(chroma.Width()));
    for (LONG k = first; k < end; ++k) {
        const LONG r0 = pairs ? 2 * k : k;
        // The last row of an odd height is paired with itself. With height 5, k = 2 gives r0 = 4
        // and r1 = min(5, 4) = 4.
        const LONG r1 = pairs ? std::min(2 * k + 1, target.m_nHeight - 1) : k;
        EncodeChromaRow(source, context, matrix, r0, r1, chroma, mask);
        // From here to the end of the loop body, pairs is the row of pair masks and hides the flag
        // of the same name.
        const BYTE* pairs = mask ? m_oPairs.data() : nullptr;
        CopyRow(m_oU.data(), target.m_oPlanes[1].Row(k) + chroma.m_nLeft / 2, pairs, count);
        CopyRow(m_oV.data(), target.m_oPlanes[2].Row(k) + chroma.m_nLeft / 2, pairs, count);
    }
}

// Works on a planar copy of the row: old samples are unpacked, the new ones laid over them where
// rectangles and mask allow, and the result is packed back in one go.
void CPictureCodec::EncodePackedRow(const PlaneRef& source, const PixelRect& context, const Picture& target,
                                    const YuvMatrix& matrix, LONG y, const PixelRect& luma, const PixelRect& chroma,
                                    const PlaneRef* mask)
{
    const LONG firstUnit = chroma.m_nLeft / 2;
    const LONG endUnit = ChromaWidth(chroma.m_nRight);
    const std::size_t count = Count(endUnit - firstUnit);
    // chroma may reach over rows that luma does not; in those the old luma samples are packed back
    // unchanged.
    const bool lumaRow = Contains(luma.m_nTop, luma.m_nBottom, y);
    // Only when every sample is replaced can reading the old row be skipped; otherwise stale bytes
    // from the buffers would reach the target.
    const bool whole = !mask && lumaRow && luma.m_nLeft == chroma.m_nLeft && luma.m_nRight == chroma.m_nRight;
    // What is not rewritten keeps its bytes: start from the row as it is.
    if (!whole)
        UnpackRow(target, y, firstUnit, endUnit);
    if (lumaRow) {
        EncodeLumaRow(source, context, matrix, y, luma);
        const BYTE* lumaMask = mask ? mask->Row(y - context.m_nTop) + (luma.m_nLeft - context.m_nLeft) : nullptr;
        // The buffer begins at chroma's left, so luma starting at column 3 inside chroma starting
        // at 2 goes to index 1.
        CopyRow(m_oLuma.data(), m_oUnpackedY.data() + (luma.m_nLeft - chroma.m_nLeft), lumaMask, Count(luma.Width()));
    }
    EncodeChromaRow(source, context, matrix, y, y, chroma, mask);
    const BYTE* pairs = mask ? m_oPairs.data() : nullptr;
    CopyRow(m_oU.data(), m_oUnpackedU.data(), pairs, count);
    CopyRow(m_oV.data(), m_oUnpackedV.data(), pairs, count);
    // A row rewritten whole gets its unused byte as packing makes it; otherwise it keeps it.
    m_pPacked->Pack(OrderOf(target.m_eLayout))(m_oUnpackedY.data(), m_oUnpackedU.data(), m_oUnpackedV.data(),
                                                target.m_oPlanes[0].Row(y) + 4 * Count(firstUnit),
                                                whole ? Count(chroma.Width()) : 2 * count);
}

void CPictureCodec::Transcode(const Picture& source, const YuvMatrix& sourceMatrix, const Picture& target,
                              const YuvMatrix& targetMatrix)
{
    // The rectangle comes from source but also addresses target, which is why the two must be of
    // the same size.
    const PixelRect whole = WholeRect(source);
    if (target.m_eLayout == PixelLayout::Bgra) {
        Decode(source, sourceMatrix, whole, target.m_oPlanes[0]);
        return;
    }
    if (source.m_eLayout == PixelLayout::Bgra) {
        Encode(source.m_oPlanes[0], whole, target, targetMatrix, whole, whole, nullptr);
        return;
    }
    const std::size_t rowBytes = 4 * Count(source.m_nWidth);
    Grow(m_oBand, rowBytes * kBandRows);
    // Taken after the buffer has grown, since growing may move it.
    const PlaneRef band{m_oBand.data(), static_cast<std::ptrdiff_t>(rowBytes)};
    // top is a multiple of 16 and so even, as Encode demands of 4:2:0 chroma. Only the last band
    // may end on an odd row or be shorter: height 40 gives bands of 16, 16 and 8 rows.
    for (LONG top = 0; top < source.m_nHeight; top += kBandRows) {
        const PixelRect rows{0, top, source.m_nWidth, std::min(top + kBandRows, source.m_nHeight)};
        // Decode clamps chroma rows to the picture, not to the band, so a band's first and last
        // rows still blend with chroma beyond it and no seam appears.
        Decode(source, sourceMatrix, rows, band);
        Encode(band, rows, target, targetMatrix, rows, rows, nullptr);
    }
}

void CPictureCodec::Repack(const Picture& source, const Picture& target)
{
    const std::size_t width = Count(source.m_nWidth);
    // Only source's working layout is looked at; the target has to share it, or the wrong branch
    // would write its planes.
    switch (WorkingLayoutOf(source.m_eLayout)) {
    case PixelLayout::Bgra:
        for (LONG y = 0; y < source.m_nHeight; ++y) {
            const BYTE* in = source.m_oPlanes[0].Row(y);
            BYTE* out = target.m_oPlanes[0].Row(y);
            if (source.m_eLayout == target.m_eLayout)
                std::memcpy(out, in, (source.m_eLayout == PixelLayout::Bgra ? 4 : 3) * width);
            else if (source.m_eLayout == PixelLayout::Bgr)
                BgrToBgraRow(in, out, width);
            else
                BgraToBgrRow(in, out, width);
        }
        break;
    case PixelLayout::Yuv420:
        for (int plane = 0; plane < 3; ++plane) {
            // The chroma planes round both sides up, so an odd last row or column is copied too.
            const LONG rows = plane == 0 ? source.m_nHeight : (source.m_nHeight + 1) / 2;
            const std::size_t bytes = plane == 0 ? width : Count(ChromaWidth(source.m_nWidth));
            for (LONG y = 0; y < rows; ++y)
                std::memcpy(target.m_oPlanes[plane].Row(y), source.m_oPlanes[plane].Row(y), bytes);
        }
        break;
    default:
        // The 4:2:2 layouts, planar and packed. The buffers grow before the first row is written.
        Grow(m_oUnpackedY, 2 * Count(ChromaWidth(source.m_nWidth)));
        Grow(m_oUnpackedU, Count(ChromaWidth(source.m_nWidth)));
        Grow(m_oUnpackedV, Count(ChromaWidth(source.m_nWidth)));
        for (LONG y = 0; y < source.m_nHeight; ++y)
            Repack422Row(source, target, y);
        break;
    }
}

// Takes planar rows as the middle form, so that one path serves each combination of the 4:2:2
// layouts.
void CPictureCodec::Repack422Row(const Picture& source, const Picture& target, LONG y)
{
    const LONG units = ChromaWidth(source.m_nWidth);
    const Row422 row = UnpackRow(source, y, 0, units);
    if (target.m_eLayout == PixelLayout::Yuv422) {
        // Luma is cut to the true width: for width 5 a packed source unpacks to 6 samples, and the
        // unused sixth is not copied into the plane.
        std::memcpy(target.m_oPlanes[0].Row(y), row.m_pY, Count(source.m_nWidth));
        std::memcpy(target.m_oPlanes[1].Row(y), row.m_pU, Count(units));
        std::memcpy(target.m_oPlanes[2].Row(y), row.m_pV, Count(units));
        return;
    }
    m_pPacked->Pack(OrderOf(target.m_eLayout))(row.m_pY, row.m_pU, row.m_pV, target.m_oPlanes[0].Row(y),
                                                Count(source.m_nWidth));
}
