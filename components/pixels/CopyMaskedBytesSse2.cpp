// CopyMaskedBytes.h with SSE2: sixteen bytes per step, each target byte selected from the
// source or from itself by its mask byte; the row's last bytes one at a time.
#include "CopyMaskedBytesKernels.h"

#if defined(ORBEL_HAVE_SSE2)

#include <emmintrin.h>

void CopyMaskedBytesSse2(const BYTE* source, BYTE* target, const BYTE* mask, std::size_t count) noexcept
{
    const __m128i zero = _mm_setzero_si128();
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i keep = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + i)), zero);
        if (_mm_movemask_epi8(keep) == 0xFFFF)
            continue;
        __m128i* out = reinterpret_cast<__m128i*>(target + i);
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(keep, _mm_loadu_si128(out)), _mm_andnot_si128(keep, in)));
    }
    CopyMaskedBytesReference(source + i, target + i, mask + i, count - i);
}

#endif
