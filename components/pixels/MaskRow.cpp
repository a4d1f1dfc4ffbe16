/*
 * Builds byte masks from alpha, folds them to chroma resolution, finds a row's visible stretch and
 * copies samples under a mask. The public mask and span functions forward to one kernel set,
 * chosen at first use from a table; the masked copy picks its own routine for single bytes and
 * otherwise copies sample by sample.
 */
#include "MaskRow.h"

#include "CopyMaskedBytes.h"
#include "MaskRowKernels.h"

#include <cstring>

namespace {

// The order matters, as the last supported entry is the one selected. The avx2 entry borrows the
// SSE2 pair mask.
constexpr MaskRowKernel kKernels[] = {
    {"reference", CpuLevel::Plain, AlphaMaskRowReference, PairMaskRowReference, VisibleSpanReference},
#if defined(ORBEL_HAVE_SSE2)
    {"sse2", CpuLevel::Sse2, AlphaMaskRowSse2, PairMaskRowSse2, VisibleSpanSse2},
#endif
#if defined(ORBEL_HAVE_AVX2)
    {"avx2", CpuLevel::Avx2, AlphaMaskRowAvx2, PairMaskRowSse2, VisibleSpanAvx2},
#endif
};

} // namespace

void AlphaMaskRowReference(const BYTE* bgra, BYTE* mask, std::size_t width) noexcept
{
    for (std::size_t i = 0; i < width; ++i)
        mask[i] = bgra[4 * i + 3] != 0;
}

void PairMaskRowReference(const BYTE* mask0, const BYTE* mask1, BYTE* pairs, std::size_t width) noexcept
{
    for (std::size_t j = 0; 2 * j < width; ++j) {
        // With an odd width the last pixel has no partner and stands in for it: at width 5, j = 2
        // reads pixel 4 twice, never pixel 5.
        const std::size_t second = 2 * j + 1 < width ? 2 * j + 1 : 2 * j;
        pairs[j] = (mask0[2 * j] | mask0[second] | mask1[2 * j] | mask1[second]) != 0;
    }
}

void VisibleSpanReference(const BYTE* bgra, std::size_t width, std::size_t& first, std::size_t& end) noexcept
{
    std::size_t left = 0;
    while (left < width && bgra[4 * left + 3] == 0)
        ++left;
    std::size_t right = width;
    // Stopping at left keeps the span from inverting; a wholly transparent row has left == width
    // already and gives first == end == width.
    while (right > left && bgra[4 * (right - 1) + 3] == 0)
        --right;
    first = left;
    end = right;
}

std::span<const MaskRowKernel> MaskRowKernels() noexcept { return SupportedKernels(kKernels); }

const MaskRowKernel& SelectMaskRow() noexcept
{
    static const MaskRowKernel& chosen = MaskRowKernels().back();
    return chosen;
}

void AlphaMaskRow(const BYTE* bgra, BYTE* mask, std::size_t width) noexcept
{
    SelectMaskRow().m_pAlphaMask(bgra, mask, width);
}

void PairMaskRow(const BYTE* mask0, const BYTE* mask1, BYTE* pairs, std::size_t width) noexcept
{
    SelectMaskRow().m_pPairMask(mask0, mask1, pairs, width);
}

void VisibleSpan(const BYTE* bgra, std::size_t width, std::size_t& first, std::size_t& end) noexcept
{
    SelectMaskRow().m_pVisibleSpan(bgra, width, first, end);
}

void CopyMaskedRow(const BYTE* source, BYTE* target, const BYTE* mask, std::size_t count,
                   std::size_t bytesPerSample) noexcept
{
    if (bytesPerSample == 1) {
        SelectCopyMaskedBytes()(source, target, mask, count);
        return;
    }
    // Samples with a zero mask leave the target's bytes untouched.
    for (std::size_t i = 0; i < count; ++i)
        if (mask[i])
            std::memcpy(target + i * bytesPerSample, source + i * bytesPerSample, bytesPerSample);
}
