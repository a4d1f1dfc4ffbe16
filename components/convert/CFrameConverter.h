// CFrameConverter: frames of any code and size into frames of the format last given to
// SetFormat, through CPictureConverter.
//
// SetFormat copies the description's width, height, code and aspect pair, read through its
// getters, its window when it offers IVideoFormatWindow and its colour when it offers
// IVideoColor (ReadColour: unknown otherwise), and keeps no reference to it;
// a failing getter makes SetFormat fail and keeps the previous target. Until the first SetFormat the target is the description defaults,
// 0 x 0, which Convert refuses.
//
// Convert(source, &result) hands back a frame of the target's size, code and aspect pair
// showing the source picture, resized as needed:
// - Row order: a target code with CSP_VFLIP asks for the bottom row first; a code without
//   it says nothing about row order, and the result keeps the source's (a bottom-up
//   source gives the target code with CSP_VFLIP).
// - Colour: a YUV result has the target's colour where the target gives one and the
//   source's where it does not (the source's is unknown when it is RGB); its YUV is
//   written with that colour's matrix and range, the source's read with its own (both by
//   the rule for pictures without a colour where unknown: orbel/Media.h). An RGB result
//   has no colour (unknown).
// - When the source already is such a frame (same layout, row order, size, aspect pair
//   and, for YUV, colour as the result's above) the source itself is handed back: if *ppResult holds the source already (the
//   same object), it is left as it is; otherwise a new reference to the source is stored.
// - Otherwise a new frame is made: frame flags 0, planes without padding.
// - With a window (IVideoFormatWindow) the target's width and height are those of a whole
//   that is never made, up to kMaxWholeSide a side; the frame handed back is the window's
//   size and holds the whole's pixels there. A window never hands back the source.
// - On success a reference found in *ppResult that is not handed back is released. A
//   frame found there is never written to.
// Intermediate pictures, filters and row buffers are kept between calls: once sizes are
// stable, a conversion allocates only the frame it hands back.
// Failures leave *ppResult exactly as they found it: E_POINTER for a null source or
// result address, E_NOINTERFACE for a source without IVideoFrame, MEDIA_E_BAD_FRAME for a
// source that contradicts its buffer, E_INVALIDARG for a width or height (target or
// source) of 0 or below or above 2^20, or a window that is not inside the whole with even
// left and top, MEDIA_E_UNSUPPORTED_LAYOUT for a target code this
// library does not know, E_OUTOFMEMORY for a frame too large to allocate.
//
// Threads: any thread may hold and call a converter; each method runs under its lock
// (for a Convert, the whole conversion), so that calls at once run one after the other
// and its kept pictures and filters serve one conversion at a time. Under that lock it
// calls the source frame and the description, never the other way round.
#pragma once

#include "CPictureConverter.h"

#include <media/ComObject.h>
#include <media/ComPtr.h>

#include <mutex>

class CFrameConverter final : public FreeThreadedComObject<IFrameConverter> {
public:
    CFrameConverter() noexcept;

    HRESULT STDMETHODCALLTYPE SetFormat(IVideoFormat* pFormat) noexcept override;
    HRESULT STDMETHODCALLTYPE Convert(IUnknown* pSource, IUnknown** ppResult) noexcept override;

    // The largest width and height converted.
    static constexpr LONG kMaxSide = 1 << 20;
    // The largest width and height of the whole that a window is taken from.
    static constexpr LONG kMaxWholeSide = 1 << 29;

private:
    struct Target {
        LONG m_nWidth = 0;
        LONG m_nHeight = 0;
        LONG m_nColorSpace = CSP_BGRA;
        LONG m_nAspectX = 0;
        LONG m_nAspectY = 0;
        // The window's pixels of the whole; 0 x 0 for the whole itself.
        LONG m_nWindowLeft = 0;
        LONG m_nWindowTop = 0;
        LONG m_nWindowWidth = 0;
        LONG m_nWindowHeight = 0;
        FrameColour m_oColour;
        bool HasWindow() const noexcept { return m_nWindowWidth != 0 || m_nWindowHeight != 0; }
        // The size of the frame handed back.
        LONG MadeWidth() const noexcept { return HasWindow() ? m_nWindowWidth : m_nWidth; }
        LONG MadeHeight() const noexcept { return HasWindow() ? m_nWindowHeight : m_nHeight; }
    };

    // S_OK when the target can be made; the code of the result for this source.
    HRESULT CheckTarget(const FrameView& source, LONG& code) const noexcept;
    // The colour of a result of this code from source.
    FrameColour ResultColour(const FrameView& source, LONG code) const noexcept;
    ComPtr<IUnknown> MakeFrame(const FrameView& source, LONG code, const FrameColour& colour);

    Target m_oTarget;
    CPictureConverter m_oPictures;
    // Held by every interface method for its whole call.
    std::mutex m_oLock;
};
