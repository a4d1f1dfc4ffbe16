// Optimised blend kernels, one per instruction set; see BlendRow.h for the contract.
#pragma once

#include "BlendRow.h"

#if defined(__SSE2__)
#  define ORBEL_HAVE_SSE2 1
void BlendRowSse2(std::span<BYTE> destination, std::span<const BYTE> overlay) noexcept;
#endif

// AVX2 on 64-bit Linux, where the processor has it (BlendRowKernels() lists it only then).
#if defined(ORBEL_HAVE_SSE2) && defined(__x86_64__) && defined(__linux__) && defined(__GNUC__)
#  define ORBEL_HAVE_BLEND_AVX2 1
void BlendRowAvx2(std::span<BYTE> destination, std::span<const BYTE> overlay) noexcept;
#endif

// AVX-512 (F and BW) where the AVX2 kernel is built and the processor has it.
#if defined(ORBEL_HAVE_BLEND_AVX2)
#  define ORBEL_HAVE_BLEND_AVX512 1
void BlendRowAvx512(std::span<BYTE> destination, std::span<const BYTE> overlay) noexcept;
#endif
