// Optimised transition row kernels, one set per instruction set; see TransitionRows.h.
#pragma once

#include "TransitionRows.h"

#if defined(__SSE2__)
void CopyRowSse2(std::span<const BYTE> source, std::span<BYTE> out) noexcept;
void MixRowSse2(std::span<const BYTE> a, std::span<const BYTE> b, std::span<const uint16_t> weights,
                std::span<BYTE> out) noexcept;
void MixRowUniformSse2(std::span<const BYTE> a, std::span<const BYTE> b, int32_t weight, std::span<BYTE> out) noexcept;
void SelectRowSse2(std::span<const BYTE> a, std::span<const BYTE> b, std::span<const BYTE> thresholds, int32_t level,
                   std::span<BYTE> out) noexcept;
void ForwardBlurRowSse2(std::span<const BYTE> source, int32_t length, std::span<BYTE> out) noexcept;
#endif

// AVX2 on 64-bit Linux, where the processor has it (TransitionRowKernelSets() lists it
// only then); copies and selects stay SSE2's.
#if defined(__SSE2__) && defined(__x86_64__) && defined(__linux__) && defined(__GNUC__)
#  define ORBEL_HAVE_TRANSITION_AVX2 1
void MixRowAvx2(std::span<const BYTE> a, std::span<const BYTE> b, std::span<const uint16_t> weights,
                std::span<BYTE> out) noexcept;
void MixRowUniformAvx2(std::span<const BYTE> a, std::span<const BYTE> b, int32_t weight, std::span<BYTE> out) noexcept;
#endif

// AVX-512 (F and BW) where the AVX2 kernels are built and the processor has it.
#if defined(ORBEL_HAVE_TRANSITION_AVX2)
#  define ORBEL_HAVE_TRANSITION_AVX512 1
void MixRowAvx512(std::span<const BYTE> a, std::span<const BYTE> b, std::span<const uint16_t> weights,
                  std::span<BYTE> out) noexcept;
void MixRowUniformAvx512(std::span<const BYTE> a, std::span<const BYTE> b, int32_t weight,
                         std::span<BYTE> out) noexcept;
#endif

inline BYTE MixByte(unsigned a, unsigned b, unsigned weight) noexcept
{
    return static_cast<BYTE>((a * (256 - weight) + b * weight + 128) >> 8);
}
