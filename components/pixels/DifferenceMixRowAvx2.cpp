// DifferenceMixRow.h's mix with AVX2: the SSE2 form's lane arithmetic on 32 bytes per
// step. Built for 64-bit Linux only, compiled for AVX2 function by function, and chosen
// at run time where the processor has it.
#include "DifferenceMixRow.h"

#if defined(ORBEL_DIFFERENCE_MIX_AVX2)

#include <immintrin.h>

#include <algorithm>
#include <cstddef>

#define ORBEL_DIFFERENCE_AVX2 __attribute__((target("avx2")))

namespace {

struct CoefficientsAvx2 {
    __m256i m_oBase, m_oLinear, m_oSquare;
};

// Sixteen bytes of each row and their differences widened to 16-bit lanes, mixed.
ORBEL_DIFFERENCE_AVX2 __m256i MixSixteen(__m256i a, __m256i b, __m256i d, const CoefficientsAvx2& k) noexcept
{
    const __m256i t = _mm256_slli_epi16(d, 7);
    const __m256i slope = _mm256_adds_epi16(k.m_oLinear, _mm256_mulhi_epi16(t, k.m_oSquare));
    const __m256i sum =
        _mm256_adds_epi16(_mm256_adds_epi16(k.m_oBase, _mm256_mulhi_epi16(t, slope)), _mm256_set1_epi16(32));
    const __m256i w =
        _mm256_min_epi16(_mm256_max_epi16(_mm256_srai_epi16(sum, 6), _mm256_setzero_si256()), _mm256_set1_epi16(256));
    const __m256i inverse = _mm256_sub_epi16(_mm256_set1_epi16(256), w);
    const __m256i mixed = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(a, inverse), _mm256_mullo_epi16(b, w)), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(mixed, 8);
}

} // namespace

// The unpacks and the pack work within each 128-bit half alike, so the bytes come back
// in their places.
ORBEL_DIFFERENCE_AVX2 void DifferenceMixRowAvx2(std::span<const BYTE> a, std::span<const BYTE> b,
                                                const DifferenceWeights& weights, std::span<BYTE> out) noexcept
{
    const std::size_t bytes = std::min({a.size(), b.size(), out.size()}) & ~std::size_t(3);
    const std::size_t vectorBytes = bytes & ~std::size_t(31);
    const CoefficientsAvx2 k{_mm256_set1_epi16(weights.m_nBase), _mm256_set1_epi16(weights.m_nLinear),
                             _mm256_set1_epi16(weights.m_nSquare)};
    const __m256i zero = _mm256_setzero_si256();
    for (std::size_t i = 0; i < vectorBytes; i += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&a[i]));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&b[i]));
        const __m256i d = _mm256_or_si256(_mm256_subs_epu8(x, y), _mm256_subs_epu8(y, x));
        const __m256i low = MixSixteen(_mm256_unpacklo_epi8(x, zero), _mm256_unpacklo_epi8(y, zero),
                                       _mm256_unpacklo_epi8(d, zero), k);
        const __m256i high = MixSixteen(_mm256_unpackhi_epi8(x, zero), _mm256_unpackhi_epi8(y, zero),
                                        _mm256_unpackhi_epi8(d, zero), k);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(&out[i]), _mm256_packus_epi16(low, high));
    }
    DifferenceMixRowSse2(a.subspan(vectorBytes, bytes - vectorBytes), b.subspan(vectorBytes, bytes - vectorBytes),
                         weights, out.subspan(vectorBytes, bytes - vectorBytes));
}

#endif
