// CFrameCompositor: draws an overlay frame into a destination frame in place.
//
// DrawOverlay, flags 0: the overlay's top-left corner goes to (x, y) in destination pixels,
// y counted from the top of the picture whatever either frame's row order; the overlay is
// clipped to the destination (any x and y, a position entirely outside draws nothing) and
// blended source-over by its alpha with the blend of pixels/BlendRow.h. Destination
// pixels outside the overlay are not touched. The result is as if the overlay were read
// whole before the destination is written, even when both share bytes.
//
// Both frames are BGRA (CSP_BGRA, either row order) for now: any other layout fails with
// MEDIA_E_UNSUPPORTED_LAYOUT and leaves the destination as it was. Null frames give
// E_POINTER, other flags E_INVALIDARG, inconsistent frames MEDIA_E_BAD_FRAME.
#pragma once

#include "frame/FrameView.h"
#include "pixels/BlendRow.h"

#include <media/ComObject.h>

#include <vector>

class CFrameCompositor final : public ComObject<IFrameCompositor> {
public:
    CFrameCompositor() noexcept;

    HRESULT STDMETHODCALLTYPE DrawOverlay(IVideoFrame* pDestination, LONG x, LONG y, IVideoFrame* pOverlay,
                                          LONG flags) noexcept override;

private:
    // The part of the overlay that falls inside the destination.
    struct Placement {
        LONG m_nDestinationX = 0;
        LONG m_nDestinationY = 0;
        LONG m_nOverlayX = 0;
        LONG m_nOverlayY = 0;
        LONG m_nWidth = 0;
        LONG m_nHeight = 0;
    };

    static bool Place(const FrameView& destination, LONG x, LONG y, const FrameView& overlay, Placement& placement) noexcept;
    // Copies the placed overlay rows into m_oScratch when they share bytes with the
    // destination, so that blending never reads what it has written. Throws bad_alloc.
    void KeepOverlayApart(const FrameView& destination, const FrameView& overlay, const Placement& placement);
    const BYTE* OverlayRow(const FrameView& overlay, const Placement& placement, LONG row) const noexcept;
    void Blend(const FrameView& destination, const FrameView& overlay, const Placement& placement) const noexcept;

    BlendRowFunction m_pBlendRow;
    // Kept between calls so that drawing allocates once, not per frame.
    std::vector<BYTE> m_oScratch;
    bool m_bFromScratch = false;
};
