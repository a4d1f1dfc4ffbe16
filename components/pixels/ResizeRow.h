// The two passes of separable resizing, in fixed point with the weights of ResizeFilter.h.
// A target row is made by a vertical pass, which combines source rows into one row of
// source width at higher precision, followed by a horizontal pass over that row.
//
// Planes (one 8-bit sample per position):
//   columns: out[x] = (sum_t w[t] rows[t][x] + 2^7) >> 8          16-bit, 6 fraction bits
//   row:     out[k] = (sum_t w[k][t] in[start_k + t] + 2^19) >> 20
//
// BGRA: colours are weighted by alpha + 1 (so 1 to 256), which gives a transparent pixel
// next to an opaque one almost no say in the colour (no dark fringes at keyed or cut-out
// edges) while a picture of one alpha throughout, fully transparent included, resizes as
// if alpha were not there. Pixel (b, g, r, a) enters as (b (a + 1), g (a + 1), r (a + 1),
// 255 (a + 1)); then
//   columns: out[4x + c] = (sum_t w[t] p_t[4x + c] + 2^13) >> 14            16-bit
//   row:     P_c = (sum_t w[k][t] in[4 (start_k + t) + c] + 2^13) >> 14, S = P_3,
//            colour c = (255 P_c + S / 2) / S, alpha = (S - 128) / 255
// in unsigned integers. S is at least 255 and every P_c at most S, so colours are 0..255.
// A constant picture stays constant, and one axis left alone passes through exactly.
//
// The columns kernels read count (pixels x 4) values of each of taps rows; the row
// kernels read in[] as ResizeTaps describes (padding included) and write taps.m_nCount
// samples (pixels). The weights are those of a CResizeFilter: at least 0, the stride's of
// one sample summing to exactly 2^14 (the BGRA row passes rely on it).
#pragma once

#include "CpuFeatures.h"
#include "ResizeFilter.h"

#include <cstddef>
#include <cstdint>
#include <span>

using ResizeColumnsFunction = void (*)(const BYTE* const* rows, const std::int16_t* weights, std::size_t taps,
                                       std::int16_t* out, std::size_t count) noexcept;
using ResizeRowFunction = void (*)(const std::int16_t* in, const ResizeTaps& taps, BYTE* out) noexcept;
// The plane row pass over two rows of the same taps: in0 into out0 and in1 into out1, the
// bytes of two calls of the row pass.
using ResizeRowPairFunction = void (*)(const std::int16_t* in0, const std::int16_t* in1, const ResizeTaps& taps,
                                       BYTE* out0, BYTE* out1) noexcept;
using ResizeColumnsBgraFunction = void (*)(const BYTE* const* rows, const std::int16_t* weights, std::size_t taps,
                                           std::uint16_t* out, std::size_t pixels) noexcept;
using ResizeRowBgraFunction = void (*)(const std::uint16_t* in, const ResizeTaps& taps, BYTE* out) noexcept;
// The BGRA row pass over two rows of the same taps: in0 into out0 and in1 into out1, the
// bytes of two calls of the row pass.
using ResizeRowBgraPairFunction = void (*)(const std::uint16_t* in0, const std::uint16_t* in1, const ResizeTaps& taps,
                                           BYTE* out0, BYTE* out1) noexcept;
// Halving BGRA along both axes in one pass: out pixel k from pixels 2k and 2k + 1 of row0
// and of row1 (which hold 2 x pixels each), the bytes the two passes give for filters of
// two half-weight taps; an opaque square of four is the rounded mean (sum + 2) >> 2.
using HalveBgraFunction = void (*)(const BYTE* row0, const BYTE* row1, BYTE* out, std::size_t pixels) noexcept;
// Halving a plane along both axes in one pass: out[k] = (row0[2k] + row0[2k + 1] + row1[2k]
// + row1[2k + 1] + 2) >> 2, the bytes the two passes give for filters of two half-weight
// taps (the columns pass makes 32 (a + b) exactly, the row pass rounds 2^18 x the sum of
// four at 2^20).
using HalvePlaneFunction = void (*)(const BYTE* row0, const BYTE* row1, BYTE* out, std::size_t count) noexcept;

// The plain definitions, one value at a time.
void ResizeColumnsReference(const BYTE* const* rows, const std::int16_t* weights, std::size_t taps, std::int16_t* out,
                            std::size_t count) noexcept;
void ResizeRowReference(const std::int16_t* in, const ResizeTaps& taps, BYTE* out) noexcept;
void ResizeRowPairReference(const std::int16_t* in0, const std::int16_t* in1, const ResizeTaps& taps, BYTE* out0,
                            BYTE* out1) noexcept;
void ResizeColumnsBgraReference(const BYTE* const* rows, const std::int16_t* weights, std::size_t taps,
                                std::uint16_t* out, std::size_t pixels) noexcept;
void ResizeRowBgraReference(const std::uint16_t* in, const ResizeTaps& taps, BYTE* out) noexcept;
void ResizeRowBgraPairReference(const std::uint16_t* in0, const std::uint16_t* in1, const ResizeTaps& taps, BYTE* out0,
                                BYTE* out1) noexcept;
void HalveBgraReference(const BYTE* row0, const BYTE* row1, BYTE* out, std::size_t pixels) noexcept;
void HalvePlaneReference(const BYTE* row0, const BYTE* row1, BYTE* out, std::size_t count) noexcept;

struct ResizeRowKernel {
    const char* m_sName;
    CpuLevel m_eLevel;
    ResizeColumnsFunction m_pColumns;
    ResizeRowFunction m_pRow;
    ResizeRowPairFunction m_pRowPair;
    ResizeColumnsBgraFunction m_pColumnsBgra;
    ResizeRowBgraFunction m_pRowBgra;
    ResizeRowBgraPairFunction m_pRowBgraPair;
    HalveBgraFunction m_pHalveBgra;
    HalvePlaneFunction m_pHalvePlane;
};
// Every kernel this build has and this processor runs, the reference first and the
// fastest last; Select gives the last, chosen once.
std::span<const ResizeRowKernel> ResizeRowKernels() noexcept;
const ResizeRowKernel& SelectResizeRow() noexcept;

// The tap alignment the row kernels want of a filter: planes and BGRA.
inline constexpr std::size_t kPlaneTapAlign = 4;
inline constexpr std::size_t kBgraTapAlign = 2;
