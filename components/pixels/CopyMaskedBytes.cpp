/*
 * Copies the bytes whose mask is non-zero, and picks the form of that copy by the processor's
 * level.
 */
#include "CopyMaskedBytes.h"

#include "CopyMaskedBytesKernels.h"

namespace {

// Keep the levels ascending: SupportedKernels stops at the first entry above the processor's
// level, and the selection takes the last one left.
constexpr CopyMaskedBytesKernel kKernels[] = {
    {"reference", CpuLevel::Plain, CopyMaskedBytesReference},
#if defined(ORBEL_HAVE_SSE2)
    {"sse2", CpuLevel::Sse2, CopyMaskedBytesSse2},
#endif
#if defined(ORBEL_HAVE_AVX2)
    {"avx2", CpuLevel::Avx2, CopyMaskedBytesAvx2},
#endif
};

} // namespace

void CopyMaskedBytesReference(const BYTE* source, BYTE* target, const BYTE* mask, std::size_t count) noexcept
{
    for (std::size_t i = 0; i < count; ++i)
        if (mask[i])
            target[i] = source[i];
}

std::span<const CopyMaskedBytesKernel> CopyMaskedBytesKernels() noexcept { return SupportedKernels(kKernels); }

CopyMaskedBytesFunction SelectCopyMaskedBytes() noexcept
{
    static const CopyMaskedBytesFunction chosen = CopyMaskedBytesKernels().back().m_pCopy;
    return chosen;
}
