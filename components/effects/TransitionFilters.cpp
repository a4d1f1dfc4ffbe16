// Transitions that filter the pictures while they mix: pixelize and the horizontal blur.
// Their filter strength rises from nothing at p = 0 to its most at p = 1/2 and falls back
// to nothing at p = 1, so both ends of the transition show the pictures themselves.
#include "TransitionFamilies.h"
#include "TransitionGeometry.h"

#include <algorithm>
#include <cmath>

using namespace TransitionGeometry;

namespace {

// 0 at both ends, 1 halfway.
double Strength(double p) noexcept { return 1 - std::fabs(2 * p - 1); }

// Row y of the first picture, or of the second.
std::span<const BYTE> PictureRow(const CTransitionCanvas& canvas, bool first, LONG y)
{
    return first ? canvas.From(y) : canvas.To(y);
}

// The block means of the band of rows [top, top + rows) of one picture, as one row.
void BlockRow(const CTransitionCanvas& canvas, bool first, LONG top, LONG rows, LONG block, int index,
              std::span<BYTE> out)
{
    const std::size_t blocks = (static_cast<std::size_t>(canvas.Width()) + block - 1) / block;
    const std::span<uint32_t> sums = canvas.Scratch().ZeroSums(index, 4 * blocks);
    for (LONG y = top; y < top + rows; ++y)
        SumBlocks(PictureRow(canvas, first, y), block, sums);
    FillBlocks(sums, block, rows, out);
}

} // namespace

// Square blocks from the top-left corner, up to a tenth of the shorter side (at most 64
// pixels) wide halfway, each the mean of its pixels; the block pictures mix by
// smoothstep(2 p - 1/2), so the change happens while the blocks are large.
void RenderPixelize(const TransitionKind&, const CTransitionCanvas& canvas)
{
    const LONG width = canvas.Width(), height = canvas.Height();
    const LONG largest = std::clamp(std::min(width, height) / 10, LONG(1), LONG(64));
    const LONG block = 1 + WholePixels((largest - 1) * Strength(canvas.Progress()), largest - 1);
    const uint16_t share = WeightOf(Smoothstep(2 * canvas.Progress() - 0.5));
    const std::span<BYTE> first = canvas.Scratch().Row(0, width);
    const std::span<BYTE> second = canvas.Scratch().Row(1, width);
    for (LONG top = 0; top < height; top += block) {
        const LONG rows = std::min(block, height - top);
        if (share < 256)
            BlockRow(canvas, true, top, rows, block, 0, first);
        if (share > 0)
            BlockRow(canvas, false, top, rows, block, 1, second);
        const std::span<BYTE> out = canvas.Out(top);
        canvas.Kernels().m_pMixUniform(share < 256 ? first : second, share > 0 ? second : first, share, out);
        for (LONG y = top + 1; y < top + rows; ++y)
            canvas.Kernels().m_pCopy(out, canvas.Out(y));
    }
}

// Both pictures blurred along their rows by a box up to a twentieth of the width (at most
// 256 pixels) in radius halfway, mixed by smoothstep(p).
void RenderBlur(const TransitionKind&, const CTransitionCanvas& canvas)
{
    const LONG width = canvas.Width();
    const LONG largest = std::clamp(width / 20, LONG(1), LONG(256));
    const LONG radius = WholePixels(largest * Strength(canvas.Progress()), largest);
    const uint16_t share = WeightOf(Smoothstep(canvas.Progress()));
    const std::span<BYTE> first = canvas.Scratch().Row(0, width);
    const std::span<BYTE> second = canvas.Scratch().Row(1, width);
    for (LONG y = 0; y < canvas.Height(); ++y) {
        if (share == 0 || share == 256) {
            BoxBlurRow(PictureRow(canvas, share == 0, y), radius, canvas.Out(y));
            continue;
        }
        BoxBlurRow(canvas.From(y), radius, first);
        BoxBlurRow(canvas.To(y), radius, second);
        canvas.Kernels().m_pMixUniform(first, second, share, canvas.Out(y));
    }
}
