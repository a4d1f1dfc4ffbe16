// Transitions that filter the pictures while they mix by p: pixelize and the horizontal
// blur. Their filter strength rises from nothing at p = 0 to its most at p = 1/2 and falls
// back to nothing at p = 1, so both ends of the transition show the pictures themselves.
#include "TransitionFamilies.h"
#include "TransitionGeometry.h"

#include <config/Numbers.h>

#include <algorithm>
#include <cmath>

using namespace TransitionGeometry;

namespace {

// min(p, 1 - p): 0 at both ends, 1/2 halfway.
double Strength(double p) noexcept { return std::min(p, 1 - p); }

// The source index of pixel i in blocks of `block` pixels (block > 0) along a line of
// `length`: the pixel at the block's middle, held to the line.
int32_t BlockSource(LONG i, double block, LONG length) noexcept
{
    const double index = std::floor(i / block);
    return std::clamp(VideoOverlay::SaturateToInt32((index + 0.5) * block), 0, std::max<int32_t>(length - 1, 0));
}

} // namespace

// Square blocks from the top-left corner, each the colour of the pixel at its middle, of
// ceil(50 s) / 500 of the shorter side (s = min(p, 1 - p)): growing in steps to a tenth of
// it halfway and shrinking again; the block pictures mix by p.
void RenderPixelize(const TransitionKind&, const CTransitionCanvas& canvas)
{
    const LONG width = canvas.Width(), height = canvas.Height();
    const double block = std::ceil(50 * Strength(canvas.Progress())) * std::min(width, height) / 500;
    const uint16_t share = WeightOf(canvas.Progress());
    if (!(block > 0)) {
        for (LONG y = 0; y < height; ++y)
            canvas.Kernels().m_pMixUniform(canvas.From(y), canvas.To(y), share, canvas.Out(y));
        return;
    }
    const std::span<SampleColumn> columns = canvas.Scratch().Columns(width);
    for (LONG x = 0; x < width; ++x) {
        const int32_t at = BlockSource(x, block, width);
        columns[static_cast<std::size_t>(x)] = SampleColumn{at, at, 0};
    }
    const std::span<BYTE> first = canvas.Scratch().Row(0, width);
    const std::span<BYTE> second = canvas.Scratch().Row(1, width);
    int32_t drawn = -1; // the source row of the output row above, or -1
    for (LONG y = 0; y < height; ++y) {
        const int32_t source = BlockSource(y, block, height);
        if (source == drawn) {
            canvas.Kernels().m_pCopy(canvas.Out(y - 1), canvas.Out(y));
            continue;
        }
        SampleRow(canvas.From(source), columns, first);
        SampleRow(canvas.To(source), columns, second);
        canvas.Kernels().m_pMixUniform(first, second, share, canvas.Out(y));
        drawn = source;
    }
}

// Both pictures blurred along their rows by a box looking forward min(p, 1 - p) x width
// pixels (up to half the width halfway), mixed by p.
void RenderBlur(const TransitionKind&, const CTransitionCanvas& canvas)
{
    const LONG width = canvas.Width();
    const int32_t length = WholePixels(width * Strength(canvas.Progress()), width);
    const uint16_t share = WeightOf(canvas.Progress());
    const std::span<BYTE> first = canvas.Scratch().Row(0, width);
    const std::span<BYTE> second = canvas.Scratch().Row(1, width);
    for (LONG y = 0; y < canvas.Height(); ++y) {
        if (share == 0 || share == 256) {
            ForwardBlurRow(share == 0 ? canvas.From(y) : canvas.To(y), length, canvas.Out(y));
            continue;
        }
        ForwardBlurRow(canvas.From(y), length, first);
        ForwardBlurRow(canvas.To(y), length, second);
        canvas.Kernels().m_pMixUniform(first, second, share, canvas.Out(y));
    }
}
