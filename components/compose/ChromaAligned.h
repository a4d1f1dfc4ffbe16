// The pixels a compositor may rewrite in a picture, widened to the chroma samples they share.
#pragma once

#include "convert/Picture.h"

#include <algorithm>

// The pixels of rect widened to whole chroma samples of the layout: columns to whole
// pairs, and for 4:2:0 rows to whole pairs, never past the picture's width and height.
inline PixelRect ChromaAligned(PixelLayout layout, const PixelRect& rect, LONG width, LONG height) noexcept
{
    if (IsRgb(layout))
        return rect;
    PixelRect aligned = rect;
    aligned.m_nLeft &= ~1;
    aligned.m_nRight = std::min<LONG>(width, (rect.m_nRight + 1) & ~1);
    if (HasChromaRowPairs(layout)) {
        aligned.m_nTop &= ~1;
        aligned.m_nBottom = std::min<LONG>(height, (rect.m_nBottom + 1) & ~1);
    }
    return aligned;
}

// The pixels a decode for encoding aligned must cover: a chroma footprint reaches one pixel
// left of its pair, so from a whole pair earlier where there is one (decoding starts at
// even columns).
inline PixelRect DecodeContext(PixelLayout layout, const PixelRect& aligned) noexcept
{
    PixelRect context = aligned;
    if (!IsRgb(layout))
        context.m_nLeft = std::max<LONG>(0, aligned.m_nLeft - 2);
    context.m_nLeft &= ~1;
    return context;
}
