// Row kernels of the transitions, over BGRA pixels (blue, green, red, alpha bytes). All
// four channels are treated alike, so alpha changes with the colours.
//
// A weight w is the share of the second picture in 256ths: 0 gives the first picture's
// bytes, 256 the second's, exactly. A mix of bytes a and b is
//
//   (a (256 - w) + b w + 128) >> 8
//
// Kernels work on whole pixels, as many as the shortest of their spans holds; an output
// span must not overlap an input span unless it is the same bytes. Kernels that have an
// optimised form list it in a table beside their reference; every form gives the
// reference's bytes.
#pragma once

#include <orbel/Platform.h>

#include <cstdint>
#include <span>

// --- Copies -----------------------------------------------------------------------------

// out = source, min(source.size(), out.size()) bytes. The optimised form keeps the same
// speed whatever the two rows' relative alignment.
using CopyRowFunction = void (*)(std::span<const BYTE> source, std::span<BYTE> out) noexcept;
void CopyRowReference(std::span<const BYTE> source, std::span<BYTE> out) noexcept;

// --- Mixes ------------------------------------------------------------------------------

// out = mix(a, b, weights[i]) per pixel; a weight above 256 counts as 256.
using MixRowFunction = void (*)(std::span<const BYTE> a, std::span<const BYTE> b, std::span<const uint16_t> weights,
                                std::span<BYTE> out) noexcept;
void MixRowReference(std::span<const BYTE> a, std::span<const BYTE> b, std::span<const uint16_t> weights,
                     std::span<BYTE> out) noexcept;

// out = mix(a, b, weight) for every pixel; the weight is held to 0 ... 256.
using MixRowUniformFunction = void (*)(std::span<const BYTE> a, std::span<const BYTE> b, int32_t weight,
                                       std::span<BYTE> out) noexcept;
void MixRowUniformReference(std::span<const BYTE> a, std::span<const BYTE> b, int32_t weight,
                            std::span<BYTE> out) noexcept;

// out = b where thresholds[i] < level, else a, per pixel: a level of 0 or below takes
// every pixel from a, 256 or above every pixel from b.
using SelectRowFunction = void (*)(std::span<const BYTE> a, std::span<const BYTE> b, std::span<const BYTE> thresholds,
                                   int32_t level, std::span<BYTE> out) noexcept;
void SelectRowReference(std::span<const BYTE> a, std::span<const BYTE> b, std::span<const BYTE> thresholds,
                        int32_t level, std::span<BYTE> out) noexcept;

// --- Single pictures --------------------------------------------------------------------

// Horizontal box blur looking forward along the row: each channel of pixel x the rounded
// mean of pixels x ... x + length that lie in the row (fewer toward its right end), so
// edges trail to the left. length 0 (or below) copies; lengths above kMaxBlurRadius count
// as kMaxBlurRadius. out must not overlap source. The fastest form this build has; the
// reference gives the same bytes.
inline constexpr int32_t kMaxBlurRadius = 1 << 20;
void ForwardBlurRow(std::span<const BYTE> source, int32_t length, std::span<BYTE> out) noexcept;
void ForwardBlurRowReference(std::span<const BYTE> source, int32_t length, std::span<BYTE> out) noexcept;

// One output pixel taken from two source pixels: mix(source[m_nLeft], source[m_nRight],
// m_nWeight). Indices must lie inside the source row; the caller makes the table.
struct SampleColumn {
    int32_t m_nLeft = 0;
    int32_t m_nRight = 0;
    uint16_t m_nWeight = 0;
};
// out pixel i from columns[i]; min(columns.size(), out pixels) pixels.
void SampleRow(std::span<const BYTE> source, std::span<const SampleColumn> columns, std::span<BYTE> out) noexcept;

// --- Blocks -----------------------------------------------------------------------------

// Adds each pixel's four channels into the sums of its block: pixel x into
// sums[4 (x / blockWidth) + channel], for the pixels whose block has sums. The caller
// keeps blockWidth x rows at most 2^24, so that no sum overflows.
void SumBlocks(std::span<const BYTE> row, int32_t blockWidth, std::span<uint32_t> sums) noexcept;
// Writes every pixel of out as the rounded mean of its block: sums as SumBlocks made them
// over `rows` rows; the last block may be narrower than blockWidth.
void FillBlocks(std::span<const uint32_t> sums, int32_t blockWidth, int32_t rows, std::span<BYTE> out) noexcept;

// --- Kernel tables ----------------------------------------------------------------------

struct TransitionRowKernels {
    const char* m_sName;
    CopyRowFunction m_pCopy;
    MixRowFunction m_pMix;
    MixRowUniformFunction m_pMixUniform;
    SelectRowFunction m_pSelect;
};
// The fastest kernels this build has, chosen once.
const TransitionRowKernels& SelectTransitionRows() noexcept;
// Every set this build has, the reference first: what the tests compare.
std::span<const TransitionRowKernels> TransitionRowKernelSets() noexcept;
