// Lines of weights along one axis of the picture, shared by the transitions whose edges
// run straight across it (wipes, slices, smooth wipes, winds, bars).
#pragma once

#include "TransitionCanvas.h"
#include "TransitionGeometry.h"

#include <cstdint>
#include <span>

namespace TransitionLines {

// The weights of one line of `length` pixels along the movement's axis, pixel i's from
// share(i), once per frame, in the canvas's scratch line `index`.
template <class Share>
std::span<const uint16_t> LineWeights(const CTransitionCanvas& canvas, int index, LONG length, Share share)
{
    const std::span<uint16_t> weights = canvas.Scratch().Weights(index, length);
    for (LONG i = 0; i < length; ++i)
        weights[static_cast<std::size_t>(i)] = TransitionGeometry::WeightOf(share(i));
    return weights;
}

// Draws with weights that depend on one axis only: the columns' when alongX, else the
// rows'. Column weights are split into runs once, so that rows are copied where no pixel
// mixes.
void DrawAlongAxis(const CTransitionCanvas& canvas, bool alongX, std::span<const uint16_t> weights);

// weights[i] = shape((edge - centre_i) / softness + offset) along a line of `length`
// pixels measured from the side the second picture comes from; centre_i is pixel i's
// centre in that measure.
void FillFromSide(std::span<uint16_t> weights, const TransitionGeometry::Travel& travel, LONG length, double edge,
                  double softness, double offset, bool smooth);

inline LONG LengthAlong(const CTransitionCanvas& canvas, bool alongX) noexcept
{
    return alongX ? canvas.Width() : canvas.Height();
}

} // namespace TransitionLines
