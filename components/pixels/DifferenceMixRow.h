// A row mix whose weight depends, byte by byte, on how much the two bytes differ: the
// fades whose pace changes with the difference between the pictures. BGRA pixels, all
// four channels treated alike.
//
// For bytes a and b, d = |a - b| and t = d << 7 (d / 256 in 1/32768ths); with
// mulhi(x, y) = floor(x y / 65536) and each sum held to -32768 ... 32767, the weight is
//
//   w = clamp((m_nBase + mulhi(t, m_nLinear + mulhi(t, m_nSquare)) + 32) >> 6, 0, 256)
//
// (a quadratic c0 + c1 s + c2 s^2 in s = d / 256 with m_nBase = 64 c0, m_nLinear = 128 c1
// and m_nSquare = 256 c2), and the byte is (a (256 - w) + b w + 128) >> 8.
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
// AVX2, 32 at a time: 64-bit Linux only, listed where the processor has it.
#if defined(__SSE2__) && defined(__x86_64__) && defined(__linux__) && defined(__GNUC__)
#  define ORBEL_DIFFERENCE_MIX_AVX2 1
void DifferenceMixRowAvx2(std::span<const BYTE> a, std::span<const BYTE> b, const DifferenceWeights& weights,
                          std::span<BYTE> out) noexcept;
#endif

struct DifferenceMixKernel {
    const char* m_sName;
    DifferenceMixRowFunction m_pMix;
};
// Every form this build has and this processor runs, the reference first: what the
// tests compare.
std::span<const DifferenceMixKernel> DifferenceMixKernels() noexcept;
// The fastest form.
const DifferenceMixKernel& SelectDifferenceMix() noexcept;
