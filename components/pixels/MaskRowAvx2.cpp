// MaskRow.h with AVX2: alpha masks thirty-two pixels a step; visible spans thirty-two, then
// eight pixels a step over the transparent ends, and the few pixels that bound the span
// with the reference. Pair masks are the SSE2 kernel's (MaskRow.cpp).
#include "MaskRowKernels.h"

#if defined(ORBEL_HAVE_AVX2)

#include <immintrin.h>

namespace {

ORBEL_KERNEL_INLINE ORBEL_AVX2 __m256i Load(const BYTE* p) noexcept
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Whether the alpha bytes of the pixels folded into bits are all zero.
ORBEL_KERNEL_INLINE ORBEL_AVX2 bool NoAlpha(__m256i bits) noexcept
{
    return _mm256_testz_si256(bits, _mm256_set1_epi32(static_cast<int>(0xFF000000u))) != 0;
}

// Whether all eight pixels at bgra are fully transparent.
ORBEL_KERNEL_INLINE ORBEL_AVX2 bool EightTransparent(const BYTE* bgra) noexcept { return NoAlpha(Load(bgra)); }

// Whether all thirty-two pixels at bgra are fully transparent.
ORBEL_KERNEL_INLINE ORBEL_AVX2 bool ThirtyTwoTransparent(const BYTE* bgra) noexcept
{
    return NoAlpha(_mm256_or_si256(_mm256_or_si256(Load(bgra), Load(bgra + 32)),
                                   _mm256_or_si256(Load(bgra + 64), Load(bgra + 96))));
}

// The alpha bytes of eight pixels in the low bytes of their 32-bit lanes.
ORBEL_KERNEL_INLINE ORBEL_AVX2 __m256i Alphas(const BYTE* bgra) noexcept { return _mm256_srli_epi32(Load(bgra), 24); }

} // namespace

ORBEL_AVX2 void AlphaMaskRowAvx2(const BYTE* bgra, BYTE* mask, std::size_t width) noexcept
{
    const __m256i one = _mm256_set1_epi8(1);
    // The packs below leave, per 128-bit lane, four pixels of each of the four loads in
    // turn; this puts the groups of four back in pixel order.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    std::size_t i = 0;
    for (; i + 32 <= width; i += 32) {
        const BYTE* p = bgra + 4 * i;
        const __m256i low = _mm256_packs_epi32(Alphas(p), Alphas(p + 32));
        const __m256i high = _mm256_packs_epi32(Alphas(p + 64), Alphas(p + 96));
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(low, high), order);
        const __m256i zero = _mm256_cmpeq_epi8(bytes, _mm256_setzero_si256());
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(mask + i), _mm256_andnot_si256(zero, one));
    }
    AlphaMaskRowSse2(bgra + 4 * i, mask + i, width - i);
}

ORBEL_AVX2 void VisibleSpanAvx2(const BYTE* bgra, std::size_t width, std::size_t& first, std::size_t& end) noexcept
{
    std::size_t left = 0;
    while (left + 32 <= width && ThirtyTwoTransparent(bgra + 4 * left))
        left += 32;
    while (left + 8 <= width && EightTransparent(bgra + 4 * left))
        left += 8;
    std::size_t right = width;
    while (right >= left + 32 && ThirtyTwoTransparent(bgra + 4 * (right - 32)))
        right -= 32;
    while (right >= left + 8 && EightTransparent(bgra + 4 * (right - 8)))
        right -= 8;
    std::size_t inner = 0, innerEnd = 0;
    VisibleSpanReference(bgra + 4 * left, right - left, inner, innerEnd);
    first = left + inner;
    end = left + innerEnd;
}

#endif
