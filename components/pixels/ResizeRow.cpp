/*
 * Does the arithmetic of both resize passes and of the one-pass halvings in plain loops, and holds
 * the table from which a kernel set is picked at run time. The Range functions carry the formulas;
 * the Reference functions run them over a whole row. Optimised kernels must give the same bytes,
 * so a change of rounding here has to be made in each of them too. The columns functions write the
 * 16-bit rows that the row functions read, so their scales must change together.
 */
#include "ResizeRow.h"

#include "PixelKernels.h"

namespace {

// Two rows by a row pass, one after the other (the pair forms of kernels without their own).
template <ResizeRowBgraFunction kRow>
void RowBgraPair(const std::uint16_t* in0, const std::uint16_t* in1, const ResizeTaps& taps, BYTE* out0,
                 BYTE* out1) noexcept
{
    kRow(in0, taps, out0);
    kRow(in1, taps, out1);
}

// in1 is read only after out0 is fully written, so out0 must not overlap in1.
template <ResizeRowFunction kRow>
void RowPair(const std::int16_t* in0, const std::int16_t* in1, const ResizeTaps& taps, BYTE* out0, BYTE* out1) noexcept
{
    kRow(in0, taps, out0);
    kRow(in1, taps, out1);
}

// Order matters: SelectResizeRow takes the last supported entry, so a faster set goes after a
// slower one. The last two fields have the same function type, so swapping them would still
// compile. The field types also pick the overloads of the SSE2 columns and halving functions that
// have no from parameter.
constexpr ResizeRowKernel kKernels[] = {
    {"reference", CpuLevel::Plain, ResizeColumnsReference, ResizeRowReference, ResizeRowPairReference,
     ResizeColumnsBgraReference, ResizeRowBgraReference, ResizeRowBgraPairReference, HalveBgraReference,
     HalvePlaneReference},
#if defined(ORBEL_HAVE_SSE2)
    {"sse2", CpuLevel::Sse2, ResizeColumnsSse2, ResizeRowSse2, RowPair<ResizeRowSse2>, ResizeColumnsBgraSse2,
     ResizeRowBgraSse2, RowBgraPair<ResizeRowBgraSse2>, HalveBgraSse2, HalvePlaneSse2},
#endif
#if defined(ORBEL_HAVE_AVX2)
    {"avx2", CpuLevel::Avx2, ResizeColumnsAvx2, ResizeRowAvx2, RowPair<ResizeRowAvx2>, ResizeColumnsBgraAvx2,
     ResizeRowBgraAvx2, RowBgraPair<ResizeRowBgraAvx2>, HalveBgraAvx2, HalvePlaneAvx2},
#endif
#if defined(ORBEL_HAVE_AVX512)
    // The halvings are bound by memory already: the AVX2 forms.
    {"avx512", CpuLevel::Avx512, ResizeColumnsAvx512, ResizeRowAvx512, ResizeRowPairAvx512, ResizeColumnsBgraAvx512,
     ResizeRowBgraAvx512, ResizeRowBgraPairAvx512, HalveBgraAvx2, HalvePlaneAvx2},
#endif
};

// Gives one channel weighted by alpha + 1, with 255 standing in for the alpha channel. Blue 200
// gives 200 at alpha 0 and 51200 at alpha 255; the largest result, 255 * 256 = 65280, still fits
// 16 bits.
std::uint32_t Premultiplied(const BYTE* pixel, int c) noexcept
{
    const std::uint32_t weight = pixel[3] + 1u;
    return (c == 3 ? 255u : pixel[c]) * weight;
}

} // namespace

// from and to index the whole row, so a caller finishing a row passes its original pointers and
// the place where it stopped.
void ResizeColumnsRange(const BYTE* const* rows, const std::int16_t* weights, std::size_t taps, std::int16_t* out,
                        std::size_t from, std::size_t to) noexcept
{
    for (std::size_t x = from; x < to; ++x) {
        std::int32_t sum = 1 << 7;
        for (std::size_t t = 0; t < taps; ++t)
            sum += weights[t] * rows[t][x];
        // Weights summing to 2^14 leave six fraction bits: a constant 100 gives 1638400 + 128,
        // shifted to 6400 = 100 * 64. The most, 255 * 64 = 16320, fits the signed output.
        out[x] = static_cast<std::int16_t>(sum >> 8);
    }
}

void ResizeRowRange(const std::int16_t* in, const ResizeTaps& taps, BYTE* out, std::size_t from, std::size_t to) noexcept
{
    for (std::size_t k = from; k < to; ++k) {
        const std::int16_t* w = taps.m_pWeights + k * taps.m_nStride;
        const std::int16_t* source = in + taps.m_pStarts[k];
        std::int32_t sum = 1 << 19;
        for (std::size_t t = 0; t < taps.m_nStride; ++t)
            sum += w[t] * source[t];
        // Drops the 14 weight bits and the 6 fraction bits together: 6400 * 2^14 is 100 << 20,
        // giving 100 back.
        const std::int32_t value = sum >> 20;
        out[k] = static_cast<BYTE>(value < 0 ? 0 : value > 255 ? 255 : value);
    }
}

void ResizeColumnsBgraRange(const BYTE* const* rows, const std::int16_t* weights, std::size_t taps, std::uint16_t* out,
                            std::size_t from, std::size_t to) noexcept
{
    for (std::size_t x = from; x < to; ++x)
        for (int c = 0; c < 4; ++c) {
            std::uint32_t sum = 1u << 13;
            for (std::size_t t = 0; t < taps; ++t)
                sum += static_cast<std::uint32_t>(weights[t]) * Premultiplied(rows[t] + 4 * x, c);
            out[4 * x + c] = static_cast<std::uint16_t>(sum >> 14);
        }
}

void ResizeRowBgraRange(const std::uint16_t* in, const ResizeTaps& taps, BYTE* out, std::size_t from, std::size_t to) noexcept
{
    for (std::size_t k = from; k < to; ++k) {
        const std::int16_t* w = taps.m_pWeights + k * taps.m_nStride;
        // Starts count pixels, while in holds four values for each.
        const std::uint16_t* source = in + 4 * static_cast<std::size_t>(taps.m_pStarts[k]);
        std::uint32_t sums[4] = {1u << 13, 1u << 13, 1u << 13, 1u << 13};
        for (std::size_t t = 0; t < taps.m_nStride; ++t)
            for (int c = 0; c < 4; ++c)
                sums[c] += static_cast<std::uint32_t>(w[t]) * source[4 * t + c];
        // Each pixel adds at least 255 to the fourth channel and the weights sum to 2^14, so s is
        // at least 255 and can divide. Opaque blue 200 and transparent blue 0 at half weight each
        // give 25600 and s = 32768, hence blue 199 and alpha 128.
        const std::uint32_t s = sums[3] >> 14;
        for (int c = 0; c < 3; ++c)
            out[4 * k + c] = static_cast<BYTE>((255 * (sums[c] >> 14) + s / 2) / s);
        // Undoes 255 * (a + 1) with rounding: s = 255 gives 127 / 255 = 0, and s = 65280 gives
        // 255.
        out[4 * k + 3] = static_cast<BYTE>((s - 128) / 255);
    }
}

void ResizeRowPairReference(const std::int16_t* in0, const std::int16_t* in1, const ResizeTaps& taps, BYTE* out0,
                            BYTE* out1) noexcept
{
    RowPair<ResizeRowReference>(in0, in1, taps, out0, out1);
}

void ResizeRowBgraPairReference(const std::uint16_t* in0, const std::uint16_t* in1, const ResizeTaps& taps, BYTE* out0,
                                BYTE* out1) noexcept
{
    RowBgraPair<ResizeRowBgraReference>(in0, in1, taps, out0, out1);
}

void HalveBgraRange(const BYTE* row0, const BYTE* row1, BYTE* out, std::size_t from, std::size_t to) noexcept
{
    for (std::size_t k = from; k < to; ++k) {
        std::uint32_t p[4];
        for (int c = 0; c < 4; ++c) {
            // Rounds down each column first and then across, as the two separate passes do. A
            // single rounding would differ: weighted values 0 and 1 on the left and 0 and 0 on the
            // right give 1 here, but (1 + 2) >> 2 is 0.
            const std::uint32_t left = (Premultiplied(row0 + 8 * k, c) + Premultiplied(row1 + 8 * k, c) + 1) >> 1;
            const std::uint32_t right = (Premultiplied(row0 + 8 * k + 4, c) + Premultiplied(row1 + 8 * k + 4, c) + 1) >> 1;
            p[c] = (left + right + 1) >> 1;
        }
        const std::uint32_t s = p[3];
        for (int c = 0; c < 3; ++c)
            out[4 * k + c] = static_cast<BYTE>((255 * p[c] + s / 2) / s);
        out[4 * k + 3] = static_cast<BYTE>((s - 128) / 255);
    }
}

void HalvePlaneRange(const BYTE* row0, const BYTE* row1, BYTE* out, std::size_t from, std::size_t to) noexcept
{
    for (std::size_t k = from; k < to; ++k)
        out[k] = static_cast<BYTE>((row0[2 * k] + row0[2 * k + 1] + row1[2 * k] + row1[2 * k + 1] + 2) >> 2);
}

void HalvePlaneReference(const BYTE* row0, const BYTE* row1, BYTE* out, std::size_t count) noexcept
{
    HalvePlaneRange(row0, row1, out, 0, count);
}

void HalveBgraReference(const BYTE* row0, const BYTE* row1, BYTE* out, std::size_t pixels) noexcept
{
    HalveBgraRange(row0, row1, out, 0, pixels);
}

void ResizeColumnsReference(const BYTE* const* rows, const std::int16_t* weights, std::size_t taps, std::int16_t* out,
                            std::size_t count) noexcept
{
    ResizeColumnsRange(rows, weights, taps, out, 0, count);
}

void ResizeRowReference(const std::int16_t* in, const ResizeTaps& taps, BYTE* out) noexcept
{
    ResizeRowRange(in, taps, out, 0, taps.m_nCount);
}

void ResizeColumnsBgraReference(const BYTE* const* rows, const std::int16_t* weights, std::size_t taps,
                                std::uint16_t* out, std::size_t pixels) noexcept
{
    ResizeColumnsBgraRange(rows, weights, taps, out, 0, pixels);
}

void ResizeRowBgraReference(const std::uint16_t* in, const ResizeTaps& taps, BYTE* out) noexcept
{
    ResizeRowBgraRange(in, taps, out, 0, taps.m_nCount);
}

std::span<const ResizeRowKernel> ResizeRowKernels() noexcept { return SupportedKernels(kKernels); }

const ResizeRowKernel& SelectResizeRow() noexcept
{
    // The static is set on the first call, safely across threads, and refers to the table entry
    // itself without copying it.
    static const ResizeRowKernel& chosen = ResizeRowKernels().back();
    return chosen;
}
