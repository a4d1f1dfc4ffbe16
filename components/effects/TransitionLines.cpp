/*
 * Draws a frame from one line of weights, and fills such a line for an edge moving in from either
 * side. Weights for columns are cut into runs once and reused for each row, while a row's single
 * weight serves all its pixels.
 */
#include "TransitionLines.h"

using namespace TransitionGeometry;

namespace TransitionLines {

void DrawAlongAxis(const CTransitionCanvas& canvas, bool alongX, std::span<const uint16_t> weights)
{
    const TransitionRowKernels& kernels = canvas.Kernels();
    if (!alongX) {
        for (LONG y = 0; y < canvas.Height(); ++y)
            kernels.m_pMixUniform(canvas.From(y), canvas.To(y), weights[static_cast<std::size_t>(y)], canvas.Out(y));
        return;
    }
    const std::span<const WeightRun> runs = canvas.Scratch().RunsOf(weights);
    for (LONG y = 0; y < canvas.Height(); ++y) {
        const std::span<const BYTE> from = canvas.From(y), to = canvas.To(y);
        const std::span<BYTE> out = canvas.Out(y);
        for (const WeightRun& run : runs) {
            const std::size_t start = 4 * static_cast<std::size_t>(run.m_nStart);
            const std::size_t bytes = 4 * static_cast<std::size_t>(run.m_nEnd - run.m_nStart);
            // Weight 1 here marks a run to be mixed by its pixels' own weights; 0 copies the first
            // picture and any other value the second.
            if (run.m_nWeight == 1)
                kernels.m_pMix(from.subspan(start, bytes), to.subspan(start, bytes),
                               weights.subspan(static_cast<std::size_t>(run.m_nStart), bytes / 4),
                               out.subspan(start, bytes));
            else
                kernels.m_pCopy((run.m_nWeight == 0 ? from : to).subspan(start, bytes), out.subspan(start, bytes));
        }
    }
}

void FillFromSide(std::span<uint16_t> weights, const Travel& travel, LONG length, double edge, double softness,
                  double offset, bool smooth)
{
    // From the far side, pixel i's centre lies at length - 0.5 - i, so the ramp rises with i. With
    // length 10, edge 3, softness 1 and no offset, pixel 7 gets 0.5.
    if (travel.m_bFromFar)
        FillRamp(weights, (edge - length + 0.5) / softness + offset, 1 / softness, smooth);
    else
        FillRamp(weights, (edge - 0.5) / softness + offset, -1 / softness, smooth);
}

} // namespace TransitionLines
