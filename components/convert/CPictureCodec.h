// CPictureCodec: pictures of any layout to and from BGRA pixels, and between the layouts of
// one family, with the row kernels of pixels/ chosen once.
//
// YUV is decoded and encoded with the matrix the caller gives (YuvMatrixOf the picture,
// normally) and chroma sited as pixels/YuvDecodeRow.h and YuvEncodeRow.h say:
// horizontally co-sited with the even pixels, between the two rows of a 4:2:0 pair, on its
// row for 4:2:2. BGRA pixels decoded from other layouts have alpha 255; alpha is dropped
// when encoding into any layout but BGRA.
//
// The codec keeps its row buffers between calls, so that a stable picture size allocates
// nothing; a call that needs larger buffers may throw bad_alloc, before it writes anything.
// Rectangles lie inside their pictures and are not empty.
#pragma once

#include "Picture.h"

#include "pixels/PackedRow.h"
#include "pixels/YuvDecodeRow.h"
#include "pixels/YuvEncodeRow.h"

#include <vector>

class CPictureCodec {
public:
    CPictureCodec() noexcept;

    // The first column Decode writes: rect's left rounded down to even.
    static LONG DecodedLeft(const PixelRect& rect) noexcept { return rect.m_nLeft & ~1; }

    // The BGRA pixels of rect of source into target: its row 0 is rect's top row, its
    // column 0 DecodedLeft(rect), and it takes rect's right minus that many pixels a row.
    void Decode(const Picture& source, const YuvMatrix& matrix, const PixelRect& rect, const PlaneRef& target);

    // BGRA pixels into target. source holds the pixels of context (row 0 its top row,
    // column 0 its left). For RGB layouts the pixels of luma are written. For YUV the luma
    // samples of luma, and the chroma samples of chroma's pixels: chroma must be aligned to
    // whole chroma samples (left even, right even or the width, for 4:2:0 top even, bottom
    // even or the height), lie in context, and have context's pixel left of it when its
    // left is not 0, since a chroma sample's footprint reaches that far.
    // With mask (byte rows over context), only pixels whose mask byte is set change, and
    // only the chroma samples of pixel pairs (4:2:0: 2 x 2 blocks) with a set pixel.
    // The unused second luma byte of an odd-width packed row's last unit becomes a copy of
    // the last luma sample when the row is rewritten whole, and is kept otherwise.
    void Encode(const PlaneRef& source, const PixelRect& context, const Picture& target, const YuvMatrix& matrix,
                const PixelRect& luma, const PixelRect& chroma, const PlaneRef* mask);

    // Grows the row buffers to what rows of pictures up to width pixels wide need, so that
    // Decode and Encode on such pictures allocate nothing. May throw bad_alloc.
    void Reserve(LONG width);

    // The whole of source into target, of the same size, any two layouts.
    void Transcode(const Picture& source, const YuvMatrix& sourceMatrix, const Picture& target,
                   const YuvMatrix& targetMatrix);

    // The whole of source into target, of the same size and the same working layout
    // (WorkingLayoutOf): moves bytes only, exactly.
    void Repack(const Picture& source, const Picture& target);

private:
    // Planar rows of one row of a 4:2:2 picture: the picture's own planes, or a packed row
    // unpacked from unit first on into the codec's buffers.
    struct Row422 {
        const BYTE* m_pY;
        const BYTE* m_pU;
        const BYTE* m_pV;
    };

    void DecodeRgbRow(const Picture& source, LONG y, LONG left, LONG right, BYTE* target) const noexcept;
    void DecodeYuvRow(const Picture& source, const YuvMatrix& matrix, LONG y, LONG left, LONG right, BYTE* target);
    Row422 UnpackRow(const Picture& source, LONG y, LONG firstUnit, LONG endUnit);

    void EncodeRgb(const PlaneRef& source, const PixelRect& context, const Picture& target, const PixelRect& luma,
                   const PlaneRef* mask) noexcept;
    void EncodePlanarLuma(const PlaneRef& source, const PixelRect& context, const Picture& target,
                          const YuvMatrix& matrix, const PixelRect& luma, const PlaneRef* mask);
    void EncodePlanarChroma(const PlaneRef& source, const PixelRect& context, const Picture& target,
                            const YuvMatrix& matrix, const PixelRect& chroma, const PlaneRef* mask);
    void EncodePackedRow(const PlaneRef& source, const PixelRect& context, const Picture& target,
                         const YuvMatrix& matrix, LONG y, const PixelRect& luma, const PixelRect& chroma,
                         const PlaneRef* mask);
    // Chroma of row pair (r0, r1) of source over chroma's columns into m_oU and m_oV; with
    // mask, the pair mask into m_oPairs.
    void EncodeChromaRow(const PlaneRef& source, const PixelRect& context, const YuvMatrix& matrix, LONG r0, LONG r1,
                         const PixelRect& chroma, const PlaneRef* mask);
    void EncodeLumaRow(const PlaneRef& source, const PixelRect& context, const YuvMatrix& matrix, LONG y,
                       const PixelRect& luma);

    void Repack422Row(const Picture& source, const Picture& target, LONG y);

    YuvDecodeRowFunction m_pDecode;
    const YuvEncodeRowKernel* m_pEncode;
    const PackedYuvRowKernel* m_pPacked;
    // Row buffers, grown as needed and kept.
    std::vector<BYTE> m_oLuma, m_oU, m_oV, m_oPairs;
    std::vector<BYTE> m_oUnpackedY, m_oUnpackedU, m_oUnpackedV;
    std::vector<BYTE> m_oBand;
};
