// SmoothRampRow.h's weights with SSE2: the arguments in 32-bit lanes, stepped by eight
// slopes; the levels packed to 16-bit lanes, where every product is a high multiply and
// (t2 & 255) + 2 (t2 - t3) stays below 2^15.
#include "SmoothRampRow.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include <cstddef>

void SmoothRampRowSse2(int32_t first, int32_t slope, std::span<uint16_t> weights) noexcept
{
    const std::size_t count = weights.size(), vectorCount = count & ~std::size_t(7);
    // Lanes hold first + slope i for i = 0 ... 7, then advance by 8 slopes; past the row
    // they may wrap (in the vector lanes, or the conversions here), unused.
    const auto lane = [&](int64_t i) { return static_cast<int32_t>(first + int64_t(slope) * i); };
    __m128i low = _mm_setr_epi32(lane(0), lane(1), lane(2), lane(3));
    __m128i high = _mm_setr_epi32(lane(4), lane(5), lane(6), lane(7));
    const __m128i advance = _mm_set1_epi32(static_cast<int32_t>(int64_t(slope) * 8));
    const __m128i top = _mm_set1_epi16(1023), low8 = _mm_set1_epi16(255);
    for (std::size_t i = 0; i < vectorCount; i += 8) {
        __m128i level = _mm_packs_epi32(_mm_srai_epi32(low, 14), _mm_srai_epi32(high, 14));
        level = _mm_min_epi16(_mm_max_epi16(level, _mm_setzero_si128()), top);
        const __m128i t = _mm_slli_epi16(level, 6);
        const __m128i t2 = _mm_mulhi_epu16(t, t), t3 = _mm_mulhi_epu16(t2, t);
        const __m128i rest = _mm_add_epi16(_mm_and_si128(t2, low8), _mm_slli_epi16(_mm_sub_epi16(t2, t3), 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(weights.data() + i),
                         _mm_add_epi16(_mm_srli_epi16(t2, 8), _mm_srli_epi16(rest, 8)));
        low = _mm_add_epi32(low, advance);
        high = _mm_add_epi32(high, advance);
    }
    SmoothRampRowReference(lane(static_cast<int64_t>(vectorCount)), slope, weights.subspan(vectorCount));
}

#endif
