// Optimised mask kernels, one set per instruction set; see MaskRow.h.
#pragma once

#include "MaskRow.h"
#include "PixelKernels.h"

#if defined(ORBEL_HAVE_SSE2)
void AlphaMaskRowSse2(const BYTE* bgra, BYTE* mask, std::size_t width) noexcept;
// Serves the avx2 entry of the kernel table as well as the sse2 one.
void PairMaskRowSse2(const BYTE* mask0, const BYTE* mask1, BYTE* pairs, std::size_t width) noexcept;
void VisibleSpanSse2(const BYTE* bgra, std::size_t width, std::size_t& first, std::size_t& end) noexcept;
#endif

#if defined(ORBEL_HAVE_AVX2)
// Hands its last pixels, fewer than thirty-two, to AlphaMaskRowSse2, so it needs that kernel built
// too.
void AlphaMaskRowAvx2(const BYTE* bgra, BYTE* mask, std::size_t width) noexcept;
void VisibleSpanAvx2(const BYTE* bgra, std::size_t width, std::size_t& first, std::size_t& end) noexcept;
#endif
