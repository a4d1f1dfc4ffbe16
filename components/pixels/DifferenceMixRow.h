// A row mix whose weight depends, byte by byte, on how much the two bytes differ: the
// fades whose pace changes with the difference between the pictures. BGRA pixels, all
// four channels treated alike.
//
// For bytes a and b, d = |a - b| and t = d << 7 (d / 256 in 1/32768ths); with
// mulhi(x, y) = floor(x y / 65536) and each sum held to -32768 ... 32767, the weight is
//
//   w = clamp((m_nBase + mulhi(t, m_nLinear) + mulhi(2 mulhi(t, t), m_nSquare) + 32) >> 6, 0, 256)
//
// (a quadratic in d / 256 whose coefficients are 64ths of a weight step, the linear one
// halved and the square one halved again), and the byte is (a (256 - w) + b w + 128) >> 8.
#pragma once

#include <orbel/Platform.h>

#include <cstdint>
#include <span>

struct DifferenceWeights {
    int16_t m_nBase = 0;
    int16_t m_nLinear = 0;
    int16_t m_nSquare = 0;
};

// min(a.size(), b.size(), out.size()) / 4 whole pixels; out may be a's or b's bytes
// exactly, otherwise it overlaps neither.
using DifferenceMixRowFunction = void (*)(std::span<const BYTE> a, std::span<const BYTE> b,
                                          const DifferenceWeights& weights, std::span<BYTE> out) noexcept;
void DifferenceMixRowReference(std::span<const BYTE> a, std::span<const BYTE> b, const DifferenceWeights& weights,
                               std::span<BYTE> out) noexcept;
#if defined(__SSE2__)
// The same bytes, sixteen at a time.
void DifferenceMixRowSse2(std::span<const BYTE> a, std::span<const BYTE> b, const DifferenceWeights& weights,
                          std::span<BYTE> out) noexcept;
#endif

struct DifferenceMixKernel {
    const char* m_sName;
    DifferenceMixRowFunction m_pMix;
};
// Every form this build has, the reference first: what the tests compare.
std::span<const DifferenceMixKernel> DifferenceMixKernels() noexcept;
// The fastest form.
const DifferenceMixKernel& SelectDifferenceMix() noexcept;
