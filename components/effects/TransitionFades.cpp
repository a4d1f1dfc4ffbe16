// Transitions that change every pixel in place: fades, the fade through a colour or
// through grey, the distance fade and the dissolve.
#include "TransitionFamilies.h"
#include "TransitionGeometry.h"

#include "pixels/ColourMixRow.h"
#include "pixels/DifferenceMixRow.h"
#include "pixels/DistanceSnapRow.h"
#include "pixels/GreyFadeRow.h"

#include <config/Numbers.h>

#include <algorithm>
#include <cmath>

using namespace TransitionGeometry;

namespace {

// The second picture's share in a byte where the pictures differ by d (0 ... 1) at p:
// 1 - (1 - p)^e, e = 1 + ln(1 + d) for the fast fade, 1 + ln(2 - d) for the slow one:
// both run ahead of p, the fast fade most where the pictures differ most, the slow one
// most where they differ least.
double PacedShare(TransitionVariant pace, double p, double d) noexcept
{
    const double exponent = 1 + std::log(pace == TransitionVariant::Fast ? 1 + d : 2 - d);
    return 1 - std::pow(1 - p, exponent);
}

int16_t Coefficient(double value) noexcept
{
    return static_cast<int16_t>(std::clamp(VideoOverlay::SaturateToInt32(std::round(value)), -32768, 32767));
}

// The least-squares quadratic c0 + c1 t + c2 t^2 in t = d / 256 through the weights
// (0 ... 256) of the 256 differences, in the kernel's fixed point.
DifferenceWeights PacedWeights(TransitionVariant pace, double p) noexcept
{
    double moments[5] = {}, sums[3] = {};
    for (int d = 0; d < 256; ++d) {
        const double t = d / 256.0, w = 256 * PacedShare(pace, p, d / 255.0);
        double power = 1;
        for (int k = 0; k < 5; ++k, power *= t) {
            moments[k] += power;
            if (k < 3)
                sums[k] += power * w;
        }
    }
    // Cramer's rule on the normal equations M c = sums, M[i][j] = moments[i + j].
    const auto det = [&](const double (&c0)[3], const double (&c1)[3], const double (&c2)[3]) {
        return c0[0] * (c1[1] * c2[2] - c1[2] * c2[1]) - c1[0] * (c0[1] * c2[2] - c0[2] * c2[1]) +
               c2[0] * (c0[1] * c1[2] - c0[2] * c1[1]);
    };
    const double m0[3] = {moments[0], moments[1], moments[2]}, m1[3] = {moments[1], moments[2], moments[3]},
                 m2[3] = {moments[2], moments[3], moments[4]};
    const double whole = det(m0, m1, m2);
    const double c0 = det(sums, m1, m2) / whole, c1 = det(m0, sums, m2) / whole, c2 = det(m0, m1, sums) / whole;
    return {Coefficient(64 * c0), Coefficient(128 * c1), Coefficient(256 * c2)};
}

void MixUniform(const CTransitionCanvas& canvas, LONG y, std::span<const BYTE> a, std::span<const BYTE> b, double share)
{
    canvas.Kernels().m_pMixUniform(a, b, WeightOf(share), canvas.Out(y));
}

} // namespace

// Linear: one share p for every pixel. Fast and slow: each byte at its own pace, by how
// much the pictures differ there (PacedShare); both ends are exact.
void RenderFade(const TransitionKind& kind, const CTransitionCanvas& canvas)
{
    const double p = canvas.Progress();
    if (kind.m_nVariant == TransitionVariant::Linear || !(p > 0 && p < 1)) {
        for (LONG y = 0; y < canvas.Height(); ++y)
            MixUniform(canvas, y, canvas.From(y), canvas.To(y), p);
        return;
    }
    const DifferenceWeights weights = PacedWeights(kind.m_nVariant, p);
    const DifferenceMixRowFunction mix = SelectDifferenceMix().m_pMix;
    for (LONG y = 0; y < canvas.Height(); ++y)
        mix(canvas.From(y), canvas.To(y), weights, canvas.Out(y));
}

// Through opaque black or white: the first picture's share (1 - p)(1 - S(p / 0.2)) is
// gone by p = 0.2, the second's p S(p / 0.8) grows all the way, the colour has the rest
// (S the smoothstep). Both ends are exact: weights 256 and 0 there.
void RenderFadeThrough(const TransitionKind& kind, const CTransitionCanvas& canvas)
{
    const double p = canvas.Progress();
    ColourMix mix;
    mix.m_nFirst = WeightOf((1 - p) * (1 - Smoothstep(p / 0.2)));
    mix.m_nSecond = WeightOf(p * Smoothstep(p / 0.8));
    const BYTE level = kind.m_nVariant == TransitionVariant::White ? 255 : 0;
    mix.m_nColour[0] = mix.m_nColour[1] = mix.m_nColour[2] = level;
    mix.m_nColour[3] = 255;
    const ColourMixRowFunction draw = SelectColourMix().m_pMix;
    for (LONG y = 0; y < canvas.Height(); ++y)
        draw(canvas.From(y), canvas.To(y), mix, canvas.Out(y));
}

// Through the grey pictures (the mean of each pixel's colours), at the pace of the fades
// through a colour: the first picture turns grey by S(p / 0.2) while its share falls as
// 1 - p, the second rises as p while turning from grey to colour by S(p / 0.8). One pass
// of the four weighted parts.
void RenderFadeGrays(const TransitionKind&, const CTransitionCanvas& canvas)
{
    const double p = canvas.Progress();
    const double greying = Smoothstep(p / 0.2), colouring = Smoothstep(p / 0.8);
    GreyFadeWeights weights;
    weights.m_nFirst = WeightOf((1 - p) * (1 - greying));
    weights.m_nFirstGrey = WeightOf((1 - p) * greying);
    weights.m_nSecond = WeightOf(p * colouring);
    weights.m_nSecondGrey = 256 - weights.m_nFirst - weights.m_nFirstGrey - weights.m_nSecond;
    const GreyFadeRowFunction fade = SelectGreyFade().m_pFade;
    for (LONG y = 0; y < canvas.Height(); ++y)
        fade(canvas.From(y), canvas.To(y), weights, canvas.Out(y));
}

// A pixel whose colours lie further apart than the limit L(p) (in Euclidean distance over
// blue, green and red, 255 a unit) takes the second picture whole; the others fade
// evenly by p. L(p) = 1 - p from p = 1/4 on, so the most different pixels go first; below
// 1/4 it rises to sqrt 3, the largest distance, at p = 0, so that the transition starts
// from the first picture alone and no pixel jumps at the start.
void RenderDistance(const TransitionKind&, const CTransitionCanvas& canvas)
{
    constexpr double kSqrt3 = 1.73205080756887729353;
    const double p = canvas.Progress();
    const double limit = 255 * (1 - p + (kSqrt3 - 1) * Clamp01(1 - 4 * p));
    const int64_t squared = VideoOverlay::SaturateToInt32(std::floor(limit * limit));
    const int32_t weight = WeightOf(p);
    for (LONG y = 0; y < canvas.Height(); ++y)
        DistanceSnapRow(canvas.From(y), canvas.To(y), weight, p >= 1 ? -1 : squared, canvas.Out(y));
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
