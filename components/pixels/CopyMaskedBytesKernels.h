// Optimised masked byte copies, one per instruction set; see CopyMaskedBytes.h.
#pragma once

#include "CopyMaskedBytes.h"
#include "PixelKernels.h"

#if defined(ORBEL_HAVE_SSE2)
void CopyMaskedBytesSse2(const BYTE* source, BYTE* target, const BYTE* mask, std::size_t count) noexcept;
#endif
#if defined(ORBEL_HAVE_AVX2)
void CopyMaskedBytesAvx2(const BYTE* source, BYTE* target, const BYTE* mask, std::size_t count) noexcept;
#endif
