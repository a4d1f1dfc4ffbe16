// The transformed draw: a source picture blended over a target through an affine map.
#pragma once

#include "AffineMatrix.h"
#include "DrawScratch.h"
#include "PixelPlane.h"
#include "kernels/DrawKernels.h"

namespace OrbelGdiplus {

enum class Sampling { Bilinear, Nearest };

// Draws source over target (source-over, both non-premultiplied) through sourceToTarget,
// which takes source pixel units to target pixel units; source pixel (u, v) covers
// [u, u + 1) x [v, v + 1), and a target pixel takes the sample at the source point its
// centre maps back to. Bilinear samples the premultiplied source with transparent
// pixels around it, so edges are antialiased over half a source pixel on each side;
// nearest takes the pixel the point lies in. Only target pixels whose sample is not
// transparent are touched.
//
// A map whose linear part is the identity, with whole offsets (or any offsets when
// sampling nearest), copies without resampling (PixelMath.h's CopyOver): exact. A map
// that is not finite, not invertible, or shrinks the picture by more than 2^30 draws
// nothing. Source and target may share memory. Returns false, having drawn nothing, when
// working memory cannot be had.
bool DrawTransformed(const PixelPlane& source, const PixelPlane& target, const CAffineMatrix& sourceToTarget,
                     Sampling sampling, CDrawScratch& scratch, const DrawKernels& kernels) noexcept;

// The pixel work of a nearest draw given to the caller: DrawNearestThrough plans the draw
// exactly as DrawTransformed plans a nearest one (the same pixels, in the same runs) and
// hands every run to these instead of the kernels; pContext goes with each call.
struct NearestRowHook {
    // A run of a resampled draw: what a TransformedRowKernel of Sampling::Nearest is given.
    void (*pResampledRow)(const TransformedRow& row, const void* pContext) noexcept;
    // A row of a draw without resampling: count source pixels from onto the target pixels
    // at to, one for one, where CopyOverRowKernel would put them.
    void (*pTranslatedRow)(const unsigned char* from, unsigned char* to, std::size_t count,
                           const void* pContext) noexcept;
    const void* pContext;
};

// DrawTransformed with Sampling::Nearest, its rows given to hook; the same results.
bool DrawNearestThrough(const PixelPlane& source, const PixelPlane& target, const CAffineMatrix& sourceToTarget,
                        const NearestRowHook& hook, CDrawScratch& scratch) noexcept;

// The source pixels of a bilinear draw given by the caller: DrawBilinearThrough plans the
// draw exactly as DrawTransformed plans a bilinear one (the same window, runs and
// kernels) and takes the source's pixels through these where DrawTransformed takes them
// as they are; pContext goes with each call. A caller that changes the pixels (an alpha
// of its own) changes them the same way in both.
struct BilinearSourceHook {
    // count pixels of a source row from `from` on, premultiplied into window[0 .. count):
    // what PremultiplyRowKernel gives of the pixels as the caller sees them.
    void (*pPremultipliedRow)(const unsigned char* from, std::uint32_t* window, std::size_t count,
                              const void* pContext) noexcept;
    // A row of a draw without resampling, as NearestRowHook::pTranslatedRow.
    void (*pTranslatedRow)(const unsigned char* from, unsigned char* to, std::size_t count,
                           const void* pContext) noexcept;
    const void* pContext;
};

// DrawTransformed with Sampling::Bilinear, its source pixels taken through hook.
bool DrawBilinearThrough(const PixelPlane& source, const PixelPlane& target, const CAffineMatrix& sourceToTarget,
                         const BilinearSourceHook& hook, CDrawScratch& scratch, const DrawKernels& kernels) noexcept;

// The same draw onto a target that is transparent black throughout, whose memory need not
// say so yet, when the draw is one without resampling that covers every target pixel:
// then it writes every target pixel, exactly as DrawTransformed would onto a cleared
// target, without reading one, and returns true. Otherwise it touches nothing and returns
// false. Source and target must not share memory (it returns false when they do).
bool DrawTransformedOntoClear(const PixelPlane& source, const PixelPlane& target, const CAffineMatrix& sourceToTarget,
                              Sampling sampling, const DrawKernels& kernels) noexcept;

} // namespace OrbelGdiplus
