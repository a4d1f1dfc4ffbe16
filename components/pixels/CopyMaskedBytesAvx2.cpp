// CopyMaskedBytes.h with AVX2: thirty-two bytes per step, each target byte selected from
// the source or from itself by its mask byte; the rest of the row by the SSE2 kernel.
#include "CopyMaskedBytesKernels.h"

#if defined(ORBEL_HAVE_AVX2)

#include <immintrin.h>

ORBEL_AVX2 void CopyMaskedBytesAvx2(const BYTE* source, BYTE* target, const BYTE* mask, std::size_t count) noexcept
{
    const __m256i zero = _mm256_setzero_si256();
    std::size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i keep = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask + i)), zero);
        const int kept = _mm256_movemask_epi8(keep);
        if (kept == -1)
            continue;
        __m256i* out = reinterpret_cast<__m256i*>(target + i);
        const __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        _mm256_storeu_si256(out, kept == 0 ? in : _mm256_blendv_epi8(in, _mm256_loadu_si256(out), keep));
    }
    CopyMaskedBytesSse2(source + i, target + i, mask + i, count - i);
}

#endif
