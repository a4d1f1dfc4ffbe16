// DesaturateRow.h's mix with SSE2: each pixel's colour sum by a multiply-add and a swap
// of halves, the mean as (sum + 1) 21846 >> 16 (exact for sums below 766), spread over
// the pixel's colour lanes beside its own alpha, then the mix in 16-bit lanes.
#include "DesaturateRow.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>

namespace {

// The colour sums of the two pixels of 16-bit lanes p, each in both 32-bit lanes of its pixel.
__m128i ColourSums(__m128i p) noexcept
{
    const __m128i sums = _mm_madd_epi16(p, _mm_setr_epi16(1, 1, 1, 0, 1, 1, 1, 0));
    return _mm_add_epi32(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(2, 3, 0, 1)));
}

// Two pixels of 16-bit lanes mixed toward grey (their greys in every lane of each pixel).
__m128i MixTwo(__m128i p, __m128i grey, __m128i weight, __m128i inverse) noexcept
{
    const __m128i alpha = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    const __m128i target = _mm_or_si128(_mm_andnot_si128(alpha, grey), _mm_and_si128(alpha, p));
    const __m128i sum =
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(p, inverse), _mm_mullo_epi16(target, weight)), _mm_set1_epi16(128));
    return _mm_srli_epi16(sum, 8);
}

} // namespace

void DesaturateRowSse2(std::span<const BYTE> source, int32_t weight, std::span<BYTE> out) noexcept
{
    const std::size_t bytes = std::min(source.size(), out.size()) & ~std::size_t(3);
    const std::size_t vectorBytes = bytes & ~std::size_t(15);
    const int32_t w = std::clamp(weight, 0, 256);
    const __m128i weights = _mm_set1_epi16(static_cast<short>(w)), inverse = _mm_set1_epi16(static_cast<short>(256 - w));
    const __m128i zero = _mm_setzero_si128();
    for (std::size_t i = 0; i < vectorBytes; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&source[i]));
        const __m128i low = _mm_unpacklo_epi8(x, zero), high = _mm_unpackhi_epi8(x, zero);
        const __m128i sums = _mm_packs_epi32(ColourSums(low), ColourSums(high)); // s0 s0 s1 s1 s2 s2 s3 s3
        const __m128i greys = _mm_mulhi_epu16(_mm_add_epi16(sums, _mm_set1_epi16(1)), _mm_set1_epi16(21846));
        const __m128i mixedLow = MixTwo(low, _mm_unpacklo_epi16(greys, greys), weights, inverse);
        const __m128i mixedHigh = MixTwo(high, _mm_unpackhi_epi16(greys, greys), weights, inverse);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&out[i]), _mm_packus_epi16(mixedLow, mixedHigh));
    }
    DesaturateRowReference(source.subspan(vectorBytes, bytes - vectorBytes), weight,
                           out.subspan(vectorBytes, bytes - vectorBytes));
}

#endif
