/*
 * Implements the row operations one pixel at a time and picks the set of kernels the processor can
 * run. The mixes and SampleRow share MixPixel, after holding their weights to 256. Block averaging
 * takes two steps: SumBlocks accumulates row after row into sums the caller has cleared, then
 * FillBlocks divides them by the pixels counted. SelectTransitionRows and TransitionRowKernelSets
 * both rely on UsableSets, so neither offers a set the processor check ruled out.
 */
#include "TransitionRows.h"

#include "TransitionRowsKernels.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

// Order matters: UsableSets cuts entries off the end, so a wider instruction set must come after
// the narrower ones.
constexpr TransitionRowKernels kSets[] = {
    {"reference", CopyRowReference, MixRowReference, MixRowUniformReference, SelectRowReference},
#if defined(__SSE2__)
    {"sse2", CopyRowSse2, MixRowSse2, MixRowUniformSse2, SelectRowSse2},
#endif
#if defined(ORBEL_HAVE_TRANSITION_AVX2)
    {"avx2", CopyRowSse2, MixRowAvx2, MixRowUniformAvx2, SelectRowSse2},
#endif
#if defined(ORBEL_HAVE_TRANSITION_AVX512)
    {"avx512", CopyRowSse2, MixRowAvx512, MixRowUniformAvx512, SelectRowSse2},
#endif
};

// The sets of the table this processor runs: the leading ones up to the widest
// instruction set it has.
std::size_t UsableSets() noexcept
{
#if defined(ORBEL_HAVE_TRANSITION_AVX512)
    static const std::size_t usable = [] {
        // The AVX-512 mixes hand their last pixels to the AVX2 ones, so without AVX2 both sets go:
        // four entries leave reference and sse2.
        if (!__builtin_cpu_supports("avx2"))
            return std::size(kSets) - 2;
        const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
        return avx512 ? std::size(kSets) : std::size(kSets) - 1;
    }();
    return usable;
#else
    return std::size(kSets);
#endif
}

std::size_t Pixels(std::size_t bytes) noexcept { return bytes / 4; }

// The weight must already be at most 256. Each channel is read before its own byte is written, so
// out may be a or b itself.
void MixPixel(const BYTE* a, const BYTE* b, unsigned weight, BYTE* out) noexcept
{
    for (int c = 0; c < 4; ++c)
        out[c] = MixByte(a[c], b[c], weight);
}

} // namespace

void CopyRowReference(std::span<const BYTE> source, std::span<BYTE> out) noexcept
{
    const std::size_t bytes = std::min(source.size(), out.size());
    // An empty span may have a null data pointer, which memmove must not be given; memmove also
    // allows out to be source itself.
    if (bytes > 0)
        std::memmove(out.data(), source.data(), bytes);
}

void MixRowReference(std::span<const BYTE> a, std::span<const BYTE> b, std::span<const uint16_t> weights,
                     std::span<BYTE> out) noexcept
{
    const std::size_t pixels = std::min({Pixels(a.size()), Pixels(b.size()), weights.size(), Pixels(out.size())});
    for (std::size_t i = 0; i < pixels; ++i)
        MixPixel(&a[4 * i], &b[4 * i], std::min<unsigned>(weights[i], 256), &out[4 * i]);
}

void MixRowUniformReference(std::span<const BYTE> a, std::span<const BYTE> b, int32_t weight,
                            std::span<BYTE> out) noexcept
{
    const std::size_t pixels = std::min({Pixels(a.size()), Pixels(b.size()), Pixels(out.size())});
    // Clamped while still signed: a negative weight cast first would become huge and end up as 256
    // instead of 0.
    const unsigned w = static_cast<unsigned>(std::clamp(weight, 0, 256));
    for (std::size_t i = 0; i < pixels; ++i)
        MixPixel(&a[4 * i], &b[4 * i], w, &out[4 * i]);
}

void SelectRowReference(std::span<const BYTE> a, std::span<const BYTE> b, std::span<const BYTE> thresholds,
                        int32_t level, std::span<BYTE> out) noexcept
{
    const std::size_t pixels = std::min({Pixels(a.size()), Pixels(b.size()), thresholds.size(), Pixels(out.size())});
    for (std::size_t i = 0; i < pixels; ++i) {
        // The byte is compared as an int, so level 256 passes even threshold 255, and level 0
        // passes none.
        const BYTE* from = thresholds[i] < level ? &b[4 * i] : &a[4 * i];
        std::memmove(&out[4 * i], from, 4);
    }
}

void ForwardBlurRow(std::span<const BYTE> source, int32_t length, std::span<BYTE> out) noexcept
{
#if defined(__SSE2__)
    ForwardBlurRowSse2(source, length, out);
#else
    ForwardBlurRowReference(source, length, out);
#endif
}

void ForwardBlurRowReference(std::span<const BYTE> source, int32_t length, std::span<BYTE> out) noexcept
{
    const std::size_t pixels = std::min(Pixels(source.size()), Pixels(out.size()));
    if (pixels == 0)
        return;
    if (length <= 0) {
        std::memmove(out.data(), source.data(), 4 * pixels);
        return;
    }
    const std::size_t reach = static_cast<std::size_t>(std::min(length, kMaxBlurRadius));
    for (int c = 0; c < 4; ++c) {
        // The window of pixel x is [x, end), end = min(x + reach + 1, pixels); walked from
        // the right end so that it only grows by one pixel and drops at most one.
        uint32_t sum = 0; // at most 255 (2^20 + 1): no overflow
        std::size_t end = pixels;
        // With 4 pixels and reach 1, the windows are [3,4), [2,4), [1,3), [0,2). Pixels dropped at
        // the right end are read again after out has been written there, which is why out cannot
        // be source. Counting next down to 1 keeps the unsigned x from wrapping.
        for (std::size_t next = pixels; next > 0; --next) {
            const std::size_t x = next - 1;
            sum += source[4 * x + c];
            if (end - x > reach + 1)
                sum -= source[4 * --end + c];
            const uint32_t count = static_cast<uint32_t>(end - x);
            // Adding half the count rounds to nearest, halves up: sum 5 over 2 pixels gives 3.
            out[4 * x + c] = static_cast<BYTE>((sum + count / 2) / count);
        }
    }
}

void SampleRow(std::span<const BYTE> source, std::span<const SampleColumn> columns, std::span<BYTE> out) noexcept
{
    const std::size_t pixels = std::min(columns.size(), Pixels(out.size()));
    for (std::size_t i = 0; i < pixels; ++i) {
        const SampleColumn& column = columns[i];
        // The indices are not checked against source here; a negative one would turn into a huge
        // offset.
        MixPixel(&source[4 * std::size_t(column.m_nLeft)], &source[4 * std::size_t(column.m_nRight)],
                 std::min<unsigned>(column.m_nWeight, 256), &out[4 * i]);
    }
}

void SumBlocks(std::span<const BYTE> row, int32_t blockWidth, std::span<uint32_t> sums) noexcept
{
    const std::size_t width = static_cast<std::size_t>(std::max(blockWidth, 1));
    // Eight sums with width 3 make two blocks, so at most 6 pixels are added and the rest of the
    // row is ignored.
    const std::size_t pixels = std::min(Pixels(row.size()), Pixels(sums.size()) * width);
    for (std::size_t x = 0; x < pixels; ++x)
        for (int c = 0; c < 4; ++c)
            sums[4 * (x / width) + c] += row[4 * x + c];
}

void FillBlocks(std::span<const uint32_t> sums, int32_t blockWidth, int32_t rows, std::span<BYTE> out) noexcept
{
    const std::size_t width = static_cast<std::size_t>(std::max(blockWidth, 1));
    const std::size_t pixels = std::min(Pixels(out.size()), Pixels(sums.size()) * width);
    const uint64_t height = static_cast<uint64_t>(std::max(rows, 1));
    for (std::size_t start = 0; start < pixels; start += width) {
        const std::size_t end = std::min(pixels, start + width);
        // Uses the block's real width: 8 pixels in blocks of 3 leave a last block of 2, divided by
        // 2 * rows. So out must be as wide as the summed rows, and rows must equal the number of
        // rows added.
        const uint64_t count = (end - start) * height;
        BYTE mean[4];
        for (int c = 0; c < 4; ++c)
            mean[c] = static_cast<BYTE>((sums[4 * (start / width) + c] + count / 2) / count);
        for (std::size_t x = start; x < end; ++x)
            std::memcpy(&out[4 * x], mean, 4);
    }
}

const TransitionRowKernels& SelectTransitionRows() noexcept
{
    // SSE2 is the baseline of every target; the last usable set of the table is the fastest.
    return kSets[UsableSets() - 1];
}

std::span<const TransitionRowKernels> TransitionRowKernelSets() noexcept
{
    return std::span<const TransitionRowKernels>(kSets, UsableSets());
}
