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

// The same draw onto a target that is transparent black throughout, whose memory need not
// say so yet, when the draw is one without resampling that covers every target pixel:
// then it writes every target pixel, exactly as DrawTransformed would onto a cleared
// target, without reading one, and returns true. Otherwise it touches nothing and returns
// false. Source and target must not share memory (it returns false when they do).
bool DrawTransformedOntoClear(const PixelPlane& source, const PixelPlane& target, const CAffineMatrix& sourceToTarget,
                              Sampling sampling, const DrawKernels& kernels) noexcept;

} // namespace OrbelGdiplus
