// MaskRow.h with SSE2: alpha masks sixteen pixels a step, pair masks eight pairs a step,
// visible spans sixteen, then four pixels a step over the transparent ends; each finishes its row with
// the reference.
#include "MaskRowKernels.h"

#if defined(ORBEL_HAVE_SSE2)

#include <emmintrin.h>

namespace {

__m128i Load(const BYTE* p) noexcept { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// The alpha bytes of four pixels in the low bytes of their 32-bit lanes.
__m128i Alphas(const BYTE* bgra) noexcept { return _mm_srli_epi32(Load(bgra), 24); }

// Whether the alpha lanes of the pixels folded into bits are all zero.
bool NoAlpha(__m128i bits) noexcept
{
    const __m128i alpha = _mm_and_si128(bits, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF;
}

// Whether all four pixels at bgra are fully transparent.
bool FourTransparent(const BYTE* bgra) noexcept { return NoAlpha(Load(bgra)); }

// Whether all sixteen pixels at bgra are fully transparent.
bool SixteenTransparent(const BYTE* bgra) noexcept
{
    return NoAlpha(_mm_or_si128(_mm_or_si128(Load(bgra), Load(bgra + 16)), _mm_or_si128(Load(bgra + 32), Load(bgra + 48))));
}

} // namespace

void AlphaMaskRowSse2(const BYTE* bgra, BYTE* mask, std::size_t width) noexcept
{
    const __m128i one = _mm_set1_epi8(1);
    std::size_t i = 0;
    for (; i + 16 <= width; i += 16) {
        const BYTE* p = bgra + 4 * i;
        const __m128i low = _mm_packs_epi32(Alphas(p), Alphas(p + 16));
        const __m128i high = _mm_packs_epi32(Alphas(p + 32), Alphas(p + 48));
        const __m128i zero = _mm_cmpeq_epi8(_mm_packus_epi16(low, high), _mm_setzero_si128());
        _mm_storeu_si128(reinterpret_cast<__m128i*>(mask + i), _mm_andnot_si128(zero, one));
    }
    AlphaMaskRowReference(bgra + 4 * i, mask + i, width - i);
}

void PairMaskRowSse2(const BYTE* mask0, const BYTE* mask1, BYTE* pairs, std::size_t width) noexcept
{
    const __m128i one = _mm_set1_epi16(1);
    std::size_t j = 0;
    // A step reads pixels 2j .. 2j + 15 of both rows.
    for (; 2 * j + 16 <= width; j += 8) {
        const __m128i any = _mm_or_si128(Load(mask0 + 2 * j), Load(mask1 + 2 * j));
        const __m128i none = _mm_cmpeq_epi16(any, _mm_setzero_si128());
        const __m128i set = _mm_andnot_si128(none, one);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(pairs + j), _mm_packus_epi16(set, set));
    }
    PairMaskRowReference(mask0 + 2 * j, mask1 + 2 * j, pairs + j, width - 2 * j);
}

void VisibleSpanSse2(const BYTE* bgra, std::size_t width, std::size_t& first, std::size_t& end) noexcept
{
    std::size_t left = 0;
    while (left + 16 <= width && SixteenTransparent(bgra + 4 * left))
        left += 16;
    while (left + 4 <= width && FourTransparent(bgra + 4 * left))
        left += 4;
    std::size_t right = width;
    while (right >= left + 16 && SixteenTransparent(bgra + 4 * (right - 16)))
        right -= 16;
    while (right >= left + 4 && FourTransparent(bgra + 4 * (right - 4)))
        right -= 4;
    std::size_t inner = 0, innerEnd = 0;
    VisibleSpanReference(bgra + 4 * left, right - left, inner, innerEnd);
    first = left + inner;
    end = left + innerEnd;
}

#endif
