// ResizeRow.h with AVX2: the arithmetic of the SSE2 kernels over twice the values per
// step, each 128-bit lane doing what an SSE2 step does; the two lanes' results are put
// back in order when stored. The plane row pass has an AVX2 step for filters of at most
// four taps (stride 4, the common bilinear and moderate reductions) and leaves the others,
// and the BGRA row pass, to SSE2.
#include "PixelKernels.h"

#if defined(ORBEL_HAVE_AVX2)

#include <immintrin.h>

namespace {

ORBEL_KERNEL_INLINE ORBEL_AVX2 __m256i Load(const void* p) noexcept
{
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

ORBEL_KERNEL_INLINE ORBEL_AVX2 __m256i WeightPair(std::int16_t first, std::int16_t second) noexcept
{
    return _mm256_set1_epi32(static_cast<std::int32_t>(
        (static_cast<std::uint32_t>(static_cast<std::uint16_t>(second)) << 16) | static_cast<std::uint16_t>(first)));
}

// Two vectors whose lanes hold the first and the second half of 32 bytes' worth of results
// (a: lane 0 first quarter, lane 1 third; b: second and fourth), stored in order.
ORBEL_KERNEL_INLINE ORBEL_AVX2 void StoreInOrder(void* out, __m256i a, __m256i b) noexcept
{
    __m256i* target = static_cast<__m256i*>(out);
    _mm256_storeu_si256(target, _mm256_permute2x128_si256(a, b, 0x20));
    _mm256_storeu_si256(target + 1, _mm256_permute2x128_si256(a, b, 0x31));
}

// Unsigned 32-bit values below 2^16 as unsigned 16-bit lanes (per 128-bit lane).
ORBEL_KERNEL_INLINE ORBEL_AVX2 __m256i PackUnsigned(__m256i low, __m256i high) noexcept
{
    const __m256i bias = _mm256_set1_epi32(32768);
    const __m256i packed = _mm256_packs_epi32(_mm256_sub_epi32(low, bias), _mm256_sub_epi32(high, bias));
    return _mm256_xor_si256(packed, _mm256_set1_epi16(static_cast<short>(0x8000)));
}

ORBEL_KERNEL_INLINE ORBEL_AVX2 __m256i Premultiply(__m256i two) noexcept
{
    const __m256i colours = _mm256_set_epi16(0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1);
    const __m256i alphaWeight = _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
    const __m256i alpha =
        _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(two, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    return _mm256_mullo_epi16(_mm256_or_si256(_mm256_and_si256(two, colours), alphaWeight),
                              _mm256_add_epi16(alpha, _mm256_set1_epi16(1)));
}

ORBEL_KERNEL_INLINE ORBEL_AVX2 __m256i FourTaps(const std::int16_t* in, const std::int32_t* starts) noexcept
{
    const __m128i* p0 = reinterpret_cast<const __m128i*>(in + starts[0]);
    const __m128i* p1 = reinterpret_cast<const __m128i*>(in + starts[1]);
    const __m128i* p2 = reinterpret_cast<const __m128i*>(in + starts[2]);
    const __m128i* p3 = reinterpret_cast<const __m128i*>(in + starts[3]);
    const __m128i first = _mm_unpacklo_epi64(_mm_loadl_epi64(p0), _mm_loadl_epi64(p1));
    const __m128i second = _mm_unpacklo_epi64(_mm_loadl_epi64(p2), _mm_loadl_epi64(p3));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1);
}

} // namespace

ORBEL_AVX2 void ResizeRowAvx2(const std::int16_t* in, const ResizeTaps& taps, BYTE* out) noexcept
{
    std::size_t k = 0;
    if (taps.m_nStride == 4) {
        const __m256i round = _mm256_set1_epi32(1 << 19);
        // Multiply-adds leave outputs 0, 1, 4, 5 | 2, 3, 6, 7.
        const __m256i order = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
        for (; k + 8 <= taps.m_nCount; k += 8) {
            const std::int16_t* w = taps.m_pWeights + 4 * k;
            const __m256 a = _mm256_castsi256_ps(_mm256_madd_epi16(FourTaps(in, taps.m_pStarts + k), Load(w)));
            const __m256 b = _mm256_castsi256_ps(_mm256_madd_epi16(FourTaps(in, taps.m_pStarts + k + 4), Load(w + 16)));
            const __m256i sums = _mm256_add_epi32(_mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))),
                                                  _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))));
            const __m256i values = _mm256_srai_epi32(_mm256_add_epi32(_mm256_permutevar8x32_epi32(sums, order), round), 20);
            const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(values), _mm256_extracti128_si256(values, 1));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(words, words));
        }
    }
    const ResizeTaps rest{taps.m_pStarts + k, taps.m_pWeights + k * taps.m_nStride, taps.m_nStride, taps.m_nCount - k};
    ResizeRowSse2(in, rest, out + k);
}

ORBEL_AVX2 void ResizeColumnsAvx2(const BYTE* const* rows, const std::int16_t* weights, std::size_t taps,
                                  std::int16_t* out, std::size_t count) noexcept
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i round = _mm256_set1_epi32(1 << 7);
    std::size_t x = 0;
    for (; x + 32 <= count; x += 32) {
        __m256i sums[4] = {round, round, round, round};
        for (std::size_t t = 0; t < taps; t += 2) {
            const bool pair = t + 1 < taps;
            const __m256i a = Load(rows[t] + x);
            const __m256i b = pair ? Load(rows[t + 1] + x) : zero;
            const __m256i w = WeightPair(weights[t], pair ? weights[t + 1] : 0);
            const __m256i aLow = _mm256_unpacklo_epi8(a, zero), aHigh = _mm256_unpackhi_epi8(a, zero);
            const __m256i bLow = _mm256_unpacklo_epi8(b, zero), bHigh = _mm256_unpackhi_epi8(b, zero);
            sums[0] = _mm256_add_epi32(sums[0], _mm256_madd_epi16(_mm256_unpacklo_epi16(aLow, bLow), w));
            sums[1] = _mm256_add_epi32(sums[1], _mm256_madd_epi16(_mm256_unpackhi_epi16(aLow, bLow), w));
            sums[2] = _mm256_add_epi32(sums[2], _mm256_madd_epi16(_mm256_unpacklo_epi16(aHigh, bHigh), w));
            sums[3] = _mm256_add_epi32(sums[3], _mm256_madd_epi16(_mm256_unpackhi_epi16(aHigh, bHigh), w));
        }
        // Values 0-7 | 16-23 and 8-15 | 24-31.
        const __m256i first = _mm256_packs_epi32(_mm256_srai_epi32(sums[0], 8), _mm256_srai_epi32(sums[1], 8));
        const __m256i second = _mm256_packs_epi32(_mm256_srai_epi32(sums[2], 8), _mm256_srai_epi32(sums[3], 8));
        StoreInOrder(out + x, first, second);
    }
    ResizeColumnsSse2(rows, weights, taps, out, count, x);
}

ORBEL_AVX2 void ResizeColumnsBgraAvx2(const BYTE* const* rows, const std::int16_t* weights, std::size_t taps,
                                      std::uint16_t* out, std::size_t pixels) noexcept
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i round = _mm256_set1_epi32(1 << 13);
    std::size_t x = 0;
    for (; x + 8 <= pixels; x += 8) {
        __m256i sums[4] = {round, round, round, round};
        for (std::size_t t = 0; t < taps; ++t) {
            const __m256i eight = Load(rows[t] + 4 * x);
            const __m256i w = _mm256_set1_epi16(weights[t]);
            const __m256i halves[2] = {Premultiply(_mm256_unpacklo_epi8(eight, zero)),
                                       Premultiply(_mm256_unpackhi_epi8(eight, zero))};
            for (int h = 0; h < 2; ++h) {
                const __m256i low = _mm256_mullo_epi16(halves[h], w), high = _mm256_mulhi_epu16(halves[h], w);
                sums[2 * h] = _mm256_add_epi32(sums[2 * h], _mm256_unpacklo_epi16(low, high));
                sums[2 * h + 1] = _mm256_add_epi32(sums[2 * h + 1], _mm256_unpackhi_epi16(low, high));
            }
        }
        // Pixels 0, 1 | 4, 5 and 2, 3 | 6, 7.
        const __m256i first = PackUnsigned(_mm256_srli_epi32(sums[0], 14), _mm256_srli_epi32(sums[1], 14));
        const __m256i second = PackUnsigned(_mm256_srli_epi32(sums[2], 14), _mm256_srli_epi32(sums[3], 14));
        StoreInOrder(out + 4 * x, first, second);
    }
    ResizeColumnsBgraSse2(rows, weights, taps, out, pixels, x);
}

#endif
