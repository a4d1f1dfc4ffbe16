// Masked copies of byte samples (luma and chroma planes): target[i] = source[i] where
// mask[i] is non-zero, for i below count; every other target byte keeps its value. The
// optimised kernels may store a kept byte's own value back; none reads or writes outside
// the count bytes of each row. Every kernel gives the reference's bytes.
#pragma once

#include "CpuFeatures.h"

#include <orbel/Platform.h>

#include <cstddef>
#include <span>

using CopyMaskedBytesFunction = void (*)(const BYTE* source, BYTE* target, const BYTE* mask,
                                         std::size_t count) noexcept;

// The plain definition, one byte at a time.
void CopyMaskedBytesReference(const BYTE* source, BYTE* target, const BYTE* mask, std::size_t count) noexcept;

struct CopyMaskedBytesKernel {
    const char* m_sName;
    CpuLevel m_eLevel;
    CopyMaskedBytesFunction m_pCopy;
};
// Every kernel this build has and this processor runs, the reference first and the
// fastest last; Select gives the last, chosen once.
std::span<const CopyMaskedBytesKernel> CopyMaskedBytesKernels() noexcept;
CopyMaskedBytesFunction SelectCopyMaskedBytes() noexcept;
