// Transitions that change every pixel in place: fades, the fade through a colour or
// through grey, the distance fade and the dissolve.
#include "TransitionFamilies.h"
#include "TransitionGeometry.h"

#include <config/Numbers.h>

using namespace TransitionGeometry;

namespace {

double FadeShare(TransitionVariant pace, double p) noexcept
{
    switch (pace) {
    case TransitionVariant::Fast:
        return 1 - (1 - p) * (1 - p) * (1 - p);
    case TransitionVariant::Slow:
        return p * p * p;
    default:
        return p;
    }
}

void MixUniform(const CTransitionCanvas& canvas, LONG y, std::span<const BYTE> a, std::span<const BYTE> b, double share)
{
    canvas.Kernels().m_pMixUniform(a, b, WeightOf(share), canvas.Out(y));
}

} // namespace

void RenderFade(const TransitionKind& kind, const CTransitionCanvas& canvas)
{
    const double share = FadeShare(kind.m_nVariant, canvas.Progress());
    for (LONG y = 0; y < canvas.Height(); ++y)
        MixUniform(canvas, y, canvas.From(y), canvas.To(y), share);
}

// Through opaque black or white: the first picture's share (1 - p)(1 - S(p / 0.2)) is
// gone by p = 0.2, the second's p S(p / 0.8) grows all the way, the colour has the rest
// (S the smoothstep). While both pictures show, they are mixed first and the colour
// mixed in after, over the output row.
void RenderFadeThrough(const TransitionKind& kind, const CTransitionCanvas& canvas)
{
    static constexpr BYTE kBlack[4] = {0, 0, 0, 255};
    static constexpr BYTE kWhite[4] = {255, 255, 255, 255};
    const std::span<const BYTE> solid =
        canvas.Scratch().Solid(kind.m_nVariant == TransitionVariant::White ? kWhite : kBlack, canvas.Width());
    const double p = canvas.Progress();
    const double first = (1 - p) * (1 - Smoothstep(p / 0.2)), second = p * Smoothstep(p / 0.8);
    for (LONG y = 0; y < canvas.Height(); ++y) {
        if (WeightOf(first) == 0) {
            MixUniform(canvas, y, solid, canvas.To(y), second);
        } else {
            MixUniform(canvas, y, canvas.From(y), canvas.To(y), second / (first + second));
            MixUniform(canvas, y, solid, canvas.Out(y), first + second);
        }
    }
}

// Thirds: the first picture to its grey, that grey to the second's grey, that to the
// second picture.
void RenderFadeGrays(const TransitionKind&, const CTransitionCanvas& canvas)
{
    CTransitionScratch& scratch = canvas.Scratch();
    const std::span<BYTE> fromGrey = scratch.Row(0, canvas.Width());
    const std::span<BYTE> toGrey = scratch.Row(1, canvas.Width());
    const double third = 3 * canvas.Progress();
    for (LONG y = 0; y < canvas.Height(); ++y) {
        if (third < 1) {
            GreyRow(canvas.From(y), fromGrey);
            MixUniform(canvas, y, canvas.From(y), fromGrey, third);
        } else if (third < 2) {
            GreyRow(canvas.From(y), fromGrey);
            GreyRow(canvas.To(y), toGrey);
            MixUniform(canvas, y, fromGrey, toGrey, third - 1);
        } else {
            GreyRow(canvas.To(y), toGrey);
            MixUniform(canvas, y, toGrey, canvas.To(y), third - 2);
        }
    }
}

void RenderDistance(const TransitionKind&, const CTransitionCanvas& canvas)
{
    // DistanceMixRow's level runs from 0 (nothing changed) to 256 x (255 + 64) (all).
    const int32_t level = VideoOverlay::SaturateToInt32(canvas.Progress() * (256.0 * (255 + 64)) + 0.5);
    for (LONG y = 0; y < canvas.Height(); ++y)
        DistanceMixRow(canvas.From(y), canvas.To(y), level, canvas.Out(y));
}

void RenderDissolve(const TransitionKind&, const CTransitionCanvas& canvas)
{
    // A pixel whose noise byte lies below the level shows the second picture.
    const int32_t level = VideoOverlay::SaturateToInt32(canvas.Progress() * 256 + 0.5);
    for (LONG y = 0; y < canvas.Height(); ++y)
        canvas.Kernels().m_pSelect(canvas.From(y), canvas.To(y),
                                   canvas.Scratch().NoiseRow(y, canvas.Width(), canvas.Height()), level,
                                   canvas.Out(y));
}
