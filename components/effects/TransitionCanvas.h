// CTransitionCanvas: what one transition draws from and into, for one frame.
//
// The two pictures and the output have the same size, width x height, at least 1 x 1;
// rows are counted from the top. The output rows are those of a frame of our own that no
// input shares, so a family may write them in any order and read them back.
#pragma once

#include "SourcePicture.h"
#include "TransitionScratch.h"

#include "frame/FrameView.h"
#include "pixels/TransitionRows.h"

class CTransitionCanvas {
public:
    // progress is held to 0 ... 1 by the caller. Everything given must outlive the canvas.
    CTransitionCanvas(const CSourcePicture& from, const CSourcePicture& to, const FrameView& out, double progress,
                      CTransitionScratch& scratch) noexcept
        : m_pFrom(&from), m_pTo(&to), m_pOut(&out), m_dProgress(progress), m_pScratch(&scratch),
          m_pKernels(&SelectTransitionRows())
    {
    }

    LONG Width() const noexcept { return m_pOut->Width(); }
    LONG Height() const noexcept { return m_pOut->Height(); }
    double Progress() const noexcept { return m_dProgress; }
    // The first picture (input 1) and the second (input 2).
    std::span<const BYTE> From(LONG y) const noexcept { return m_pFrom->Row(y); }
    std::span<const BYTE> To(LONG y) const noexcept { return m_pTo->Row(y); }
    std::span<BYTE> Out(LONG y) const noexcept
    {
        return {m_pOut->Row(0, y), 4 * static_cast<std::size_t>(Width())};
    }
    CTransitionScratch& Scratch() const noexcept { return *m_pScratch; }
    const TransitionRowKernels& Kernels() const noexcept { return *m_pKernels; }

private:
    const CSourcePicture* m_pFrom;
    const CSourcePicture* m_pTo;
    const FrameView* m_pOut;
    double m_dProgress;
    CTransitionScratch* m_pScratch;
    const TransitionRowKernels* m_pKernels;
};
