// GreyFadeRow.h's sum with SSE2: each pixel's colour sum by a multiply-add and a swap of
// halves, the grey as (sum + 1) 21846 >> 16 (exact for sums below 766), spread over the
// pixel's colour lanes beside its own alpha; then the four products in 16-bit lanes,
// whose sum with the rounding is at most 255 x 256 + 128.
#include "GreyFadeRow.h"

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

// The greys of the four pixels x (bytes) as two vectors of two pixels' 16-bit lanes, each
// pixel's grey in its colour lanes and its alpha in the alpha lane.
void Greys(__m128i low, __m128i high, __m128i& greyLow, __m128i& greyHigh) noexcept
{
    const __m128i sums = _mm_packs_epi32(ColourSums(low), ColourSums(high)); // s0 s0 s1 s1 s2 s2 s3 s3
    const __m128i greys = _mm_mulhi_epu16(_mm_add_epi16(sums, _mm_set1_epi16(1)), _mm_set1_epi16(21846));
    const __m128i alpha = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    greyLow = _mm_or_si128(_mm_andnot_si128(alpha, _mm_unpacklo_epi16(greys, greys)), _mm_and_si128(alpha, low));
    greyHigh = _mm_or_si128(_mm_andnot_si128(alpha, _mm_unpackhi_epi16(greys, greys)), _mm_and_si128(alpha, high));
}

struct Lanes {
    __m128i m_oFirst, m_oFirstGrey, m_oSecond, m_oSecondGrey;
};

__m128i Sum(__m128i a, __m128i greyA, __m128i b, __m128i greyB, const Lanes& w) noexcept
{
    const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, w.m_oFirst), _mm_mullo_epi16(greyA, w.m_oFirstGrey)),
                                      _mm_add_epi16(_mm_mullo_epi16(b, w.m_oSecond), _mm_mullo_epi16(greyB, w.m_oSecondGrey)));
    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}

} // namespace

void GreyFadeRowSse2(std::span<const BYTE> a, std::span<const BYTE> b, const GreyFadeWeights& weights,
                     std::span<BYTE> out) noexcept
{
    const std::size_t bytes = std::min({a.size(), b.size(), out.size()}) & ~std::size_t(3);
    const std::size_t vectorBytes = bytes & ~std::size_t(15);
    const HeldGreyFadeWeights held = HoldGreyFadeWeights(weights);
    const auto lane = [](uint32_t w) { return _mm_set1_epi16(static_cast<short>(w)); };
    const Lanes w{lane(held.m_nFirst), lane(held.m_nFirstGrey), lane(held.m_nSecond), lane(held.m_nSecondGrey)};
    const __m128i zero = _mm_setzero_si128();
    for (std::size_t i = 0; i < vectorBytes; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&a[i]));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&b[i]));
        const __m128i xLow = _mm_unpacklo_epi8(x, zero), xHigh = _mm_unpackhi_epi8(x, zero);
        const __m128i yLow = _mm_unpacklo_epi8(y, zero), yHigh = _mm_unpackhi_epi8(y, zero);
        __m128i gxLow, gxHigh, gyLow, gyHigh;
        Greys(xLow, xHigh, gxLow, gxHigh);
        Greys(yLow, yHigh, gyLow, gyHigh);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&out[i]),
                         _mm_packus_epi16(Sum(xLow, gxLow, yLow, gyLow, w), Sum(xHigh, gxHigh, yHigh, gyHigh, w)));
    }
    GreyFadeRowReference(a.subspan(vectorBytes, bytes - vectorBytes), b.subspan(vectorBytes, bytes - vectorBytes),
                         weights, out.subspan(vectorBytes, bytes - vectorBytes));
}

#endif
