// Optimised blend kernels, one per instruction set; see BlendRow.h for the contract.
#pragma once

#include "BlendRow.h"

#if defined(__SSE2__)
#  define ORBEL_HAVE_SSE2 1
void BlendRowSse2(std::span<BYTE> destination, std::span<const BYTE> overlay) noexcept;
#endif
