// DifferenceMixRow.h's mix with SSE2: eight bytes per 16-bit lane set, the weight's sums
// in saturating 16-bit arithmetic exactly as the reference holds them.
#include "DifferenceMixRow.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>

namespace {

__m128i Load(const BYTE* p) noexcept { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void Store(BYTE* p, __m128i v) noexcept { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

struct Coefficients {
    __m128i m_oBase, m_oLinear, m_oSquare;
};

// Eight bytes of each row and their differences widened to 16-bit lanes, mixed.
__m128i MixEight(__m128i a, __m128i b, __m128i d, const Coefficients& k) noexcept
{
    // A difference is at most 255, so d << 7 is at most 32640 and stays positive in a signed lane;
    // the high half of its product with c is then d c / 512 rounded down.
    const __m128i t = _mm_slli_epi16(d, 7);
    const __m128i slope = _mm_adds_epi16(k.m_oLinear, _mm_mulhi_epi16(t, k.m_oSquare));
    // The 32 is half of the 64 divided out by the shift by 6, so the weight rounds to nearest: a
    // sum of 6400 before it gives 100, 6431 still 100, 6432 gives 101.
    const __m128i sum = _mm_adds_epi16(_mm_adds_epi16(k.m_oBase, _mm_mulhi_epi16(t, slope)), _mm_set1_epi16(32));
    const __m128i w = _mm_min_epi16(_mm_max_epi16(_mm_srai_epi16(sum, 6), _mm_setzero_si128()), _mm_set1_epi16(256));
    const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(256), w);
    // The total reaches at most 255 x 256 + 128 = 65408, which fits a lane only as an unsigned
    // number; hence the logical shift that follows, since an arithmetic one would smear the top
    // bit.
    const __m128i mixed =
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, inverse), _mm_mullo_epi16(b, w)), _mm_set1_epi16(128));
    return _mm_srli_epi16(mixed, 8);
}

} // namespace

void DifferenceMixRowSse2(std::span<const BYTE> a, std::span<const BYTE> b, const DifferenceWeights& weights,
                          std::span<BYTE> out) noexcept
{
    const std::size_t bytes = std::min({a.size(), b.size(), out.size()}) & ~std::size_t(3);
    const std::size_t vectorBytes = bytes & ~std::size_t(15);
    const Coefficients k{_mm_set1_epi16(weights.m_nBase), _mm_set1_epi16(weights.m_nLinear),
                         _mm_set1_epi16(weights.m_nSquare)};
    const __m128i zero = _mm_setzero_si128();
    for (std::size_t i = 0; i < vectorBytes; i += 16) {
        const __m128i x = Load(&a[i]), y = Load(&b[i]);
        // One of the two saturating subtractions is zero, so the OR is the absolute difference: 10
        // and 30 give 0 | 20 = 20.
        const __m128i d = _mm_or_si128(_mm_subs_epu8(x, y), _mm_subs_epu8(y, x));
        const __m128i low =
            MixEight(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi8(y, zero), _mm_unpacklo_epi8(d, zero), k);
        const __m128i high =
            MixEight(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi8(y, zero), _mm_unpackhi_epi8(d, zero), k);
        Store(&out[i], _mm_packus_epi16(low, high));
    }
    // The zero to three pixels left over go through the reference.
    DifferenceMixRowReference(a.subspan(vectorBytes, bytes - vectorBytes), b.subspan(vectorBytes, bytes - vectorBytes),
                              weights, out.subspan(vectorBytes, bytes - vectorBytes));
}

#endif
