// CEncodedBlend: blends BGRA overlay rows into a picture that is not BGRA (YUV of any
// layout, or BGR), source-over as pixels/BlendRow.h, changing only what the overlay's
// visible pixels reach: luma (or BGR pixels) under a pixel that is not fully transparent,
// and the chroma samples of pairs (4:2:2) or 2 x 2 blocks (4:2:0) holding such a pixel,
// recomputed from the blended picture over their whole footprint (CPictureCodec).
//
// The picture is worked in bands: the rows that share chroma samples (a 4:2:0 row pair,
// else one row), each decoded only over the columns from its first to its last visible
// overlay pixel (with the reach of the samples there), blended, masked, and encoded while
// it is in the cache. A band is encoded once the band after it is decoded, since that
// band still reads chroma samples the first rewrites: every band decodes the picture as
// it was before the call. The bytes are those of the reference form, which decodes the
// whole covered region into one buffer before it writes anything.
//
// The overlay's rows must not share bytes with the picture. Buffers are kept between
// calls; a call that needs larger ones may throw bad_alloc, before it writes anything.
#pragma once

#include "convert/CPictureCodec.h"
#include "pixels/BlendRow.h"

#include <cstddef>
#include <vector>

// Rows of BGRA pixels: row r starts at m_pFirst + r x m_nStride.
struct BgraRows {
    const BYTE* m_pFirst = nullptr;
    std::ptrdiff_t m_nStride = 0;

    const BYTE* Row(LONG r) const noexcept { return m_pFirst + static_cast<std::ptrdiff_t>(r) * m_nStride; }
};

class CEncodedBlend {
public:
    CEncodedBlend() noexcept;

    // Blends overlay (covered's height rows of covered's width pixels) onto covered, a
    // non-empty rectangle inside picture, whose layout is not BGRA. YUV is decoded and
    // encoded with the picture's matrix (YuvMatrixOf: its colour, else its height).
    void Blend(const Picture& picture, const PixelRect& covered, const BgraRows& overlay);

    // The reference form instead, with true: for tests to compare against.
    void UseReferenceForm(bool bReference) noexcept { m_bReferenceForm = bReference; }

private:
    // One band decoded and blended, waiting to be encoded: the visible pixels of its rows
    // (m_oCovered), the samples those share (m_oChroma), and the decoded pixels
    // (m_oContext) in m_oRegion with the mask of those that change in m_oMask.
    struct Band {
        PixelRect m_oCovered;
        PixelRect m_oChroma;
        PixelRect m_oContext;
        std::vector<BYTE> m_oRegion;
        std::vector<BYTE> m_oMask;
    };

    // Decodes and blends rows [top, bottom) into band; false, having done nothing, when
    // no overlay pixel of those rows is visible.
    bool DecodeBand(const Picture& picture, const YuvMatrix& matrix, const PixelRect& covered, const BgraRows& overlay,
                    LONG top, LONG bottom, Band& band);
    void EncodeBand(const Picture& picture, const YuvMatrix& matrix, Band& band);
    void BlendWhole(const Picture& picture, const PixelRect& covered, const BgraRows& overlay);

    BlendRowFunction m_pBlendRow;
    CPictureCodec m_oCodec;
    Band m_oBands[2];
    bool m_bReferenceForm = false;
};
