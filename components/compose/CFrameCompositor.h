// CFrameCompositor: draws an overlay frame into a destination frame in place.
//
// DrawOverlay, flags 0: the overlay's top-left corner goes to (x, y) in destination pixels,
// y counted from the top of the picture whatever either frame's row order; the overlay is
// clipped to the destination (any x and y, a position entirely outside draws nothing) and
// blended source-over by its alpha with the blend of pixels/BlendRow.h. The result is as if
// the overlay were read whole before the destination is written, even when both share
// bytes. Both frames may have any code of Media.h, in either row order:
// - An overlay that is not BGRA is decoded to BGRA first (alpha 255: it covers what it
//   is drawn over), only the part that is drawn.
// - A BGRA destination is blended exactly; destination pixels outside the overlay are not
//   touched, and those under fully transparent overlay pixels keep their bytes.
// - A BGR destination is blended as BGRA with alpha 255, as exactly, pixel for pixel.
// - A YUV destination: the covered rows are decoded to BGRA, blended and encoded back.
//   Luma is rewritten only where the overlay is not fully transparent. A chroma sample is
//   shared by a pair of pixels (4:2:2) or a 2 x 2 block (4:2:0); it is recomputed when any
//   pixel of its pair or block is under a visible overlay pixel, from the blended picture
//   over its whole footprint (CPictureCodec), so at the overlay's edge a sample mixes the
//   overlay's colour with the colour decoded from the picture around it. Every other
//   sample keeps its bytes; so does every byte of a fully transparent overlay's area.
// Null frames give E_POINTER, other flags E_INVALIDARG, inconsistent frames
// MEDIA_E_BAD_FRAME; the destination is then left as it was.
//
// Destinations that are not BGRA are worked band by band (CEncodedBlend).
//
// Buffers for decoded overlays and destination rows are kept between calls: once sizes are
// stable, drawing allocates nothing.
//
// Threads: any thread may hold and call a compositor; DrawOverlay runs whole under its
// lock, so that its kept buffers serve one drawing at a time. Under that lock it calls
// both frames, never the other way round.
#pragma once

#include "CEncodedBlend.h"
#include "convert/CPictureCodec.h"
#include "frame/FrameView.h"
#include "pixels/BlendRow.h"

#include <media/ComObject.h>

#include <mutex>
#include <vector>

class CFrameCompositor final : public FreeThreadedComObject<IFrameCompositor> {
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
    // Decodes the placed part of an overlay that is not BGRA into m_oScratch.
    void DecodeOverlay(const FrameView& overlay, const Placement& placement);
    const BYTE* OverlayRow(const FrameView& overlay, const Placement& placement, LONG row) const noexcept;
    void Blend(const FrameView& destination, const FrameView& overlay, const Placement& placement) const noexcept;
    // The path of destinations that are not BGRA: decode, blend, encode.
    void BlendEncoded(const FrameView& destination, const FrameView& overlay, const Placement& placement);

    BlendRowFunction m_pBlendRow;
    CPictureCodec m_oCodec;
    // Overlay pixels when they are not read from the overlay frame itself: rows of
    // m_nScratchStride bytes, the placement's first pixel m_nScratchOffset bytes in.
    std::vector<BYTE> m_oScratch;
    std::size_t m_nScratchStride = 0;
    std::size_t m_nScratchOffset = 0;
    bool m_bFromScratch = false;
    CEncodedBlend m_oEncoded;
    // Held by every interface method for its whole call.
    std::mutex m_oLock;
};
