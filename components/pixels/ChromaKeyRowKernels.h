// Optimised chroma-key kernels, one per instruction set; see ChromaKeyRow.h for the contract.
#pragma once

#include "ChromaKeyRow.h"

#if defined(__SSE2__)
void ChromaKeyRowSse2(const ChromaKey& key, std::span<const BYTE> source, std::span<BYTE> destination) noexcept;
#endif

// AVX2 on 64-bit Linux, where the processor has it (ChromaKeyRowKernels() lists it only then).
#if defined(__SSE2__) && defined(__x86_64__) && defined(__linux__) && defined(__GNUC__)
#  define ORBEL_CHROMA_KEY_AVX2 1
void ChromaKeyRowAvx2(const ChromaKey& key, std::span<const BYTE> source, std::span<BYTE> destination) noexcept;
#endif

// The alpha of one pixel's squared chroma distance D: what every kernel gives.
inline BYTE ChromaKeyAlpha(const ChromaKey& key, int32_t distance) noexcept
{
    if (distance <= key.m_nKeyedUpTo)
        return 0;
    if (distance >= key.m_nOpaqueFrom)
        return 255;
    return key.m_oBand[static_cast<uint32_t>(distance - key.m_nKeyedUpTo - 1) >> key.m_nBandShift];
}
