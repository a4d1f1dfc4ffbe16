// ResizeRow.h with AVX2: the arithmetic of the SSE2 kernels over twice the values per
// step, each 128-bit lane doing what an SSE2 step does; the two lanes' results are put
// back in order when stored. The plane row pass has AVX2 steps for filters of at most
// four taps (stride 4, the common bilinear and moderate reductions) and for strides that
// are multiples of eight (the stronger reductions); it leaves the others to SSE2. The BGRA row pass makes eight outputs a step, two per register (one per 128-bit
// lane, its four channels in 32-bit lanes), with the SSE2 pass's multiply-adds of values
// less 32768 and its division.
#include "PixelKernels.h"

#if defined(ORBEL_HAVE_AVX2)

#include <immintrin.h>

#include <cstring>

namespace {

constexpr int kOpaqueSum = 255 * 256;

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
    return _mm256_packus_epi32(low, high);
}

// Eight pixels (b, g, r, a) as (b, g, r, 255) times (a + 1) in unsigned 16-bit lanes:
// pixels 0, 1 | 4, 5 in low and 2, 3 | 6, 7 in high.
ORBEL_KERNEL_INLINE ORBEL_AVX2 void Premultiply(__m256i eight, __m256i& low, __m256i& high) noexcept
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opaque = _mm256_or_si256(eight, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
    // Each pixel's alpha in its four 16-bit lanes.
    const __m256i lowAlpha = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1, 3, -1, 3, -1, 3,
                                              -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
    const __m256i highAlpha = _mm256_add_epi8(lowAlpha, _mm256_setr_epi8(8, 0, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0, 8,
                                                                         0, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0));
    const __m256i one = _mm256_set1_epi16(1);
    low = _mm256_mullo_epi16(_mm256_unpacklo_epi8(opaque, zero), _mm256_add_epi16(_mm256_shuffle_epi8(eight, lowAlpha), one));
    high = _mm256_mullo_epi16(_mm256_unpackhi_epi8(opaque, zero), _mm256_add_epi16(_mm256_shuffle_epi8(eight, highAlpha), one));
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

// floor(n / d) in each lane: the SSE2 pass's Quotients, lane for lane.
ORBEL_KERNEL_INLINE ORBEL_AVX2 __m256i Quotients(__m256i n, __m256i d) noexcept
{
    return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(n), _mm256_cvtepi32_ps(d)));
}

// P_b, P_g, P_r and S of one output in each lane to its colours and alpha. Where both
// outputs are opaque (S = 255 x 256), the quotients are (P + 128) >> 8, alpha included.
ORBEL_KERNEL_INLINE ORBEL_AVX2 __m256i Unpremultiply(__m256i p) noexcept
{
    const __m256i s = _mm256_shuffle_epi32(p, _MM_SHUFFLE(3, 3, 3, 3));
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(s, _mm256_set1_epi32(kOpaqueSum))) == -1)
        return _mm256_srli_epi32(_mm256_add_epi32(p, _mm256_set1_epi32(128)), 8);
    const __m256i colour = _mm256_add_epi32(_mm256_sub_epi32(_mm256_slli_epi32(p, 8), p), _mm256_srli_epi32(s, 1));
    const __m256i numerator = _mm256_blend_epi32(colour, _mm256_sub_epi32(s, _mm256_set1_epi32(128)), 0x88);
    return Quotients(numerator, _mm256_blend_epi32(s, _mm256_set1_epi32(255), 0x88));
}

// Two pixels from a in lane 0 and two from b in lane 1, less 32768 as signed 16-bit
// values, in the order b0 b1 g0 g1 r0 r1 a0 a1 of each lane: what multiply-adds with a
// pair of weights per lane make the row pass's sums of.
ORBEL_KERNEL_INLINE ORBEL_AVX2 __m256i SignedPairs(const std::uint16_t* a, const std::uint16_t* b) noexcept
{
    const __m256i flip = _mm256_set1_epi16(static_cast<short>(0x8000));
    const __m256i order = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8, 9, 2, 3, 10,
                                           11, 4, 5, 12, 13, 6, 7, 14, 15);
    const __m256i two = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(b), reinterpret_cast<const __m128i*>(a));
    return _mm256_shuffle_epi8(_mm256_xor_si256(two, flip), order);
}

// The row pass's P_b, P_g, P_r and S of two outputs, the first in lane 0, whose taps start
// at pixels first and second of in (stride of them, even; weights at w and w + stride), as
// the SSE2 pass's RowSums makes them, times 2^14 and not yet shifted: 2^14 P + r, r below
// 2^14.
ORBEL_KERNEL_INLINE ORBEL_AVX2 __m256i TwoRowSums(const std::uint16_t* in, std::int32_t first, std::int32_t second,
                                                  const std::int16_t* w, std::size_t stride) noexcept
{
    const std::uint16_t* a = in + 4 * static_cast<std::size_t>(first);
    const std::uint16_t* b = in + 4 * static_cast<std::size_t>(second);
    __m256i sum = _mm256_set1_epi32((1 << 29) + (1 << 13));
    for (std::size_t t = 0; t < stride; t += 2) {
        std::int32_t pairA, pairB;
        std::memcpy(&pairA, w + t, 4);
        std::memcpy(&pairB, w + stride + t, 4);
        const __m256i weights = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_set1_epi32(pairA)), _mm_set1_epi32(pairB), 1);
        sum = _mm256_add_epi32(sum, _mm256_madd_epi16(SignedPairs(a + 4 * t, b + 4 * t), weights));
    }
    return sum;
}

// TwoRowSums of outputs 2i and 2i + 1 of eight of two taps each, whose weight pairs are the
// 32-bit words of weights.
template <int i>
ORBEL_KERNEL_INLINE ORBEL_AVX2 __m256i TwoRowSumsOfTwoTaps(const std::uint16_t* in, const std::int32_t* starts,
                                                           __m256i weights) noexcept
{
    const __m256i spread = _mm256_setr_epi32(2 * i, 2 * i, 2 * i, 2 * i, 2 * i + 1, 2 * i + 1, 2 * i + 1, 2 * i + 1);
    const __m256i values = SignedPairs(in + 4 * static_cast<std::size_t>(starts[2 * i]),
                                       in + 4 * static_cast<std::size_t>(starts[2 * i + 1]));
    const __m256i sum = _mm256_madd_epi16(values, _mm256_permutevar8x32_epi32(weights, spread));
    return _mm256_add_epi32(sum, _mm256_set1_epi32((1 << 29) + (1 << 13)));
}

// The row pass's unshifted sums of outputs j and j + 1, in lanes 0 and 1.
ORBEL_KERNEL_INLINE ORBEL_AVX2 __m256i TwoSums(const std::uint16_t* in, const ResizeTaps& taps, std::size_t j) noexcept
{
    const std::size_t stride = taps.m_nStride;
    return TwoRowSums(in, taps.m_pStarts[j], taps.m_pStarts[j + 1], taps.m_pWeights + j * stride, stride);
}

// Outputs 0 | 1, 2 | 3, 4 | 5 and 6 | 7 as 32 bytes in order.
ORBEL_KERNEL_INLINE ORBEL_AVX2 void StoreEightPixels(BYTE* out, __m256i q0, __m256i q1, __m256i q2, __m256i q3) noexcept
{
    // Packing leaves outputs 0, 2, 4, 6 | 1, 3, 5, 7.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(q0, q1), _mm256_packs_epi32(q2, q3));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permutevar8x32_epi32(bytes, order));
}

// The colours and alpha of eight outputs from their unshifted sums 2^14 P + r (outputs
// 0 | 1, 2 | 3, 4 | 5, 6 | 7), stored in order. The alpha lane's sum is at most that of an
// opaque output, 255 x 256 x 2^14 + 2^13, so the eight are opaque when their alpha sums,
// and-ed, still have all its bits; then ((sum >> 14) + 128) >> 8 is (sum + 2^21) >> 22.
ORBEL_KERNEL_INLINE ORBEL_AVX2 void StoreEightOutputs(BYTE* out, __m256i p0, __m256i p1, __m256i p2, __m256i p3) noexcept
{
    constexpr int kOpaque = (kOpaqueSum << 14) + (1 << 13);
    const __m256i alpha = _mm256_setr_epi32(0, 0, 0, kOpaque, 0, 0, 0, kOpaque);
    const __m256i all = _mm256_and_si256(_mm256_and_si256(p0, p1), _mm256_and_si256(p2, p3));
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(all, alpha), alpha)) == -1) {
        const __m256i half = _mm256_set1_epi32(1 << 21);
        StoreEightPixels(out, _mm256_srli_epi32(_mm256_add_epi32(p0, half), 22), _mm256_srli_epi32(_mm256_add_epi32(p1, half), 22),
                         _mm256_srli_epi32(_mm256_add_epi32(p2, half), 22), _mm256_srli_epi32(_mm256_add_epi32(p3, half), 22));
        return;
    }
    StoreEightPixels(out, Unpremultiply(_mm256_srli_epi32(p0, 14)), Unpremultiply(_mm256_srli_epi32(p1, 14)),
                     Unpremultiply(_mm256_srli_epi32(p2, 14)), Unpremultiply(_mm256_srli_epi32(p3, 14)));
}

// The plane row pass's products of outputs j (lane 0) and j + 1 (lane 1) over a stride
// that is a multiple of eight, four partial sums each.
ORBEL_KERNEL_INLINE ORBEL_AVX2 __m256i TwoPlaneProducts(const std::int16_t* in, const ResizeTaps& taps,
                                                        std::size_t j) noexcept
{
    const std::size_t stride = taps.m_nStride;
    const std::int16_t* a = in + taps.m_pStarts[j];
    const std::int16_t* b = in + taps.m_pStarts[j + 1];
    const std::int16_t* w = taps.m_pWeights + j * stride;
    __m256i sum = _mm256_setzero_si256();
    for (std::size_t t = 0; t < stride; t += 8) {
        const __m256i values =
            _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(b + t), reinterpret_cast<const __m128i*>(a + t));
        const __m256i weights = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(w + stride + t),
                                                    reinterpret_cast<const __m128i*>(w + t));
        sum = _mm256_add_epi32(sum, _mm256_madd_epi16(values, weights));
    }
    return sum;
}

// Plane outputs k ... k + 7 of a stride that is a multiple of eight, stored in order.
ORBEL_KERNEL_INLINE ORBEL_AVX2 void EightPlaneOutputs(const std::int16_t* in, const ResizeTaps& taps, std::size_t k,
                                                      BYTE* out) noexcept
{
    // Outputs 0, 2 | 1, 3 and 4, 6 | 5, 7 in halves, then 0, 2, 4, 6 | 1, 3, 5, 7.
    const __m256i first = _mm256_hadd_epi32(TwoPlaneProducts(in, taps, k), TwoPlaneProducts(in, taps, k + 2));
    const __m256i second = _mm256_hadd_epi32(TwoPlaneProducts(in, taps, k + 4), TwoPlaneProducts(in, taps, k + 6));
    const __m256i sums = _mm256_add_epi32(_mm256_hadd_epi32(first, second), _mm256_set1_epi32(1 << 19));
    const __m256i values = _mm256_srai_epi32(sums, 20);
    const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(values, values), _mm256_setzero_si256());
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out),
                     _mm_unpacklo_epi8(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1)));
}

// Whether the eight pixels from byte offset of every row are opaque.
ORBEL_KERNEL_INLINE ORBEL_AVX2 bool AllOpaque(const BYTE* const* rows, std::size_t taps, std::size_t offset) noexcept
{
    __m256i all = _mm256_set1_epi32(-1);
    for (std::size_t t = 0; t < taps; ++t)
        all = _mm256_and_si256(all, Load(rows[t] + offset));
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    return _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(all, alpha), alpha)) == -1;
}

// Adds, for each pair of taps t and t + 1, w[t] a + w[t + 1] b of the bytes at offset of
// their rows (a lone last tap pairs with zero) to sums: 32-bit lanes of the bytes' low and
// high halves as unpacking orders them.
ORBEL_KERNEL_INLINE ORBEL_AVX2 void AddTapPairs(const BYTE* const* rows, const std::int16_t* weights,
                                                std::size_t taps, std::size_t offset, __m256i (&sums)[4]) noexcept
{
    const __m256i zero = _mm256_setzero_si256();
    for (std::size_t t = 0; t < taps; t += 2) {
        const bool pair = t + 1 < taps;
        const __m256i a = Load(rows[t] + offset);
        const __m256i b = pair ? Load(rows[t + 1] + offset) : zero;
        const __m256i w = WeightPair(weights[t], pair ? weights[t + 1] : 0);
        // a0 b0 a1 b1 ... as bytes, then as 16-bit pairs.
        const __m256i low = _mm256_unpacklo_epi8(a, b), high = _mm256_unpackhi_epi8(a, b);
        sums[0] = _mm256_add_epi32(sums[0], _mm256_madd_epi16(_mm256_unpacklo_epi8(low, zero), w));
        sums[1] = _mm256_add_epi32(sums[1], _mm256_madd_epi16(_mm256_unpackhi_epi8(low, zero), w));
        sums[2] = _mm256_add_epi32(sums[2], _mm256_madd_epi16(_mm256_unpacklo_epi8(high, zero), w));
        sums[3] = _mm256_add_epi32(sums[3], _mm256_madd_epi16(_mm256_unpackhi_epi8(high, zero), w));
    }
}

// The columns pass over eight opaque pixels: every value, alpha included, is v x 256
// premultiplied, so (sum_t w[t] v_t 256 + 2^13) >> 14 is (sum_t w[t] v_t + 32) >> 6, made
// with multiply-adds of tap pairs as the plane pass makes its sums.
ORBEL_KERNEL_INLINE ORBEL_AVX2 void OpaqueColumns(const BYTE* const* rows, const std::int16_t* weights,
                                                  std::size_t taps, std::uint16_t* out, std::size_t offset) noexcept
{
    const __m256i round = _mm256_set1_epi32(32);
    __m256i sums[4] = {round, round, round, round};
    AddTapPairs(rows, weights, taps, offset, sums);
    // Pixels 0, 1 | 4, 5 and 2, 3 | 6, 7.
    const __m256i first = PackUnsigned(_mm256_srli_epi32(sums[0], 6), _mm256_srli_epi32(sums[1], 6));
    const __m256i second = PackUnsigned(_mm256_srli_epi32(sums[2], 6), _mm256_srli_epi32(sums[3], 6));
    StoreInOrder(out, first, second);
}

// Two rows weighted 8192 each: (8192 a + 8192 b + 2^13) >> 14 is the rounded-up mean.
ORBEL_KERNEL_INLINE ORBEL_AVX2 void MeanOfTwoRows(const BYTE* const* rows, std::uint16_t* out,
                                                              std::size_t pixels) noexcept
{
    static constexpr std::int16_t kHalves[2] = {8192, 8192};
    std::size_t x = 0;
    for (; x + 8 <= pixels; x += 8) {
        __m256i a[2], b[2];
        Premultiply(Load(rows[0] + 4 * x), a[0], a[1]);
        Premultiply(Load(rows[1] + 4 * x), b[0], b[1]);
        StoreInOrder(out + 4 * x, _mm256_avg_epu16(a[0], b[0]), _mm256_avg_epu16(a[1], b[1]));
    }
    ResizeColumnsBgraSse2(rows, kHalves, 2, out, pixels, x);
}

} // namespace

namespace {

// Eight pixels of two rows each, opaque: the rounded means (sum + 2) >> 2 of the squares
// of four, in 16-bit lanes: outputs 0, 1 | 2, 3.
ORBEL_KERNEL_INLINE ORBEL_AVX2 __m256i OpaqueQuads(__m256i top, __m256i bottom) noexcept
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low = _mm256_add_epi16(_mm256_unpacklo_epi8(top, zero), _mm256_unpacklo_epi8(bottom, zero));
    const __m256i high = _mm256_add_epi16(_mm256_unpackhi_epi8(top, zero), _mm256_unpackhi_epi8(bottom, zero));
    const __m256i four = _mm256_add_epi16(_mm256_unpacklo_epi64(low, high), _mm256_unpackhi_epi64(low, high));
    return _mm256_srli_epi16(_mm256_add_epi16(four, _mm256_set1_epi16(2)), 2);
}

// Eight pixels of two rows each: the two passes' P of the squares of four, in 16-bit
// lanes: outputs 0, 1 | 2, 3.
ORBEL_KERNEL_INLINE ORBEL_AVX2 __m256i QuadMeans(__m256i top, __m256i bottom) noexcept
{
    __m256i topLow, topHigh, bottomLow, bottomHigh;
    Premultiply(top, topLow, topHigh);
    Premultiply(bottom, bottomLow, bottomHigh);
    const __m256i low = _mm256_avg_epu16(topLow, bottomLow), high = _mm256_avg_epu16(topHigh, bottomHigh);
    return _mm256_avg_epu16(_mm256_unpacklo_epi64(low, high), _mm256_unpackhi_epi64(low, high));
}

} // namespace

ORBEL_AVX2 void HalveBgraAvx2(const BYTE* row0, const BYTE* row1, BYTE* out, std::size_t pixels) noexcept
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    std::size_t k = 0;
    for (; k + 8 <= pixels; k += 8) {
        const __m256i a = Load(row0 + 8 * k), b = Load(row0 + 8 * k + 32);
        const __m256i c = Load(row1 + 8 * k), d = Load(row1 + 8 * k + 32);
        const __m256i all = _mm256_and_si256(_mm256_and_si256(a, b), _mm256_and_si256(c, d));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(all, alpha), alpha)) == -1) {
            // Opaque: the two passes' halvings are exact and the division is by 256. Pixel
            // pairs 0, 1 | 4, 5 and 2, 3 | 6, 7 of each vector give outputs 0, 1 | 2, 3.
            // Outputs 0, 1, 4, 5 | 2, 3, 6, 7.
            const __m256i bytes = _mm256_packus_epi16(OpaqueQuads(a, c), OpaqueQuads(b, d));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * k),
                                _mm256_permute4x64_epi64(bytes, _MM_SHUFFLE(3, 1, 2, 0)));
            continue;
        }
        for (int half = 0; half < 2; ++half) {
            const __m256i m = half == 0 ? QuadMeans(a, c) : QuadMeans(b, d);
            // Outputs 0 | 2 and 1 | 3 of the half.
            const __m256i even = Unpremultiply(_mm256_unpacklo_epi16(m, zero));
            const __m256i odd = Unpremultiply(_mm256_unpackhi_epi16(m, zero));
            const __m256i words = _mm256_packs_epi32(even, odd); // 0, 1 | 2, 3
            const __m256i bytes = _mm256_packus_epi16(words, words);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * k + 16 * half),
                             _mm_unpacklo_epi64(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1)));
        }
    }
    HalveBgraSse2(row0, row1, out, pixels, k);
}

ORBEL_AVX2 void HalvePlaneAvx2(const BYTE* row0, const BYTE* row1, BYTE* out, std::size_t count) noexcept
{
    const __m256i ones = _mm256_set1_epi8(1), two = _mm256_set1_epi16(2);
    std::size_t k = 0;
    for (; k + 32 <= count; k += 32) {
        // The sums of the byte pairs of both rows, 16 outputs per vector.
        const __m256i first = _mm256_add_epi16(_mm256_maddubs_epi16(Load(row0 + 2 * k), ones),
                                               _mm256_maddubs_epi16(Load(row1 + 2 * k), ones));
        const __m256i second = _mm256_add_epi16(_mm256_maddubs_epi16(Load(row0 + 2 * k + 32), ones),
                                                _mm256_maddubs_epi16(Load(row1 + 2 * k + 32), ones));
        const __m256i bytes = _mm256_packus_epi16(_mm256_srli_epi16(_mm256_add_epi16(first, two), 2),
                                                  _mm256_srli_epi16(_mm256_add_epi16(second, two), 2));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_permute4x64_epi64(bytes, _MM_SHUFFLE(3, 1, 2, 0)));
    }
    HalvePlaneSse2(row0, row1, out, count, k);
}

ORBEL_AVX2 void ResizeRowBgraAvx2(const std::uint16_t* in, const ResizeTaps& taps, BYTE* out) noexcept
{
    const std::size_t stride = taps.m_nStride;
    std::size_t k = 0;
    if (stride == 2) {
        for (; k + 8 <= taps.m_nCount; k += 8) {
            const std::int32_t* starts = taps.m_pStarts + k;
            const __m256i weights = Load(taps.m_pWeights + 2 * k);
            StoreEightOutputs(out + 4 * k, TwoRowSumsOfTwoTaps<0>(in, starts, weights),
                              TwoRowSumsOfTwoTaps<1>(in, starts, weights), TwoRowSumsOfTwoTaps<2>(in, starts, weights),
                              TwoRowSumsOfTwoTaps<3>(in, starts, weights));
        }
    } else {
        for (; k + 8 <= taps.m_nCount; k += 8)
            StoreEightOutputs(out + 4 * k, TwoSums(in, taps, k), TwoSums(in, taps, k + 2), TwoSums(in, taps, k + 4),
                              TwoSums(in, taps, k + 6));
    }
    const ResizeTaps rest{taps.m_pStarts + k, taps.m_pWeights + k * stride, stride, taps.m_nCount - k, taps.m_nTaps};
    ResizeRowBgraSse2(in, rest, out + 4 * k);
}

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
    if (taps.m_nStride % 8 == 0)
        for (; k + 8 <= taps.m_nCount; k += 8)
            EightPlaneOutputs(in, taps, k, out + k);
    const ResizeTaps rest{taps.m_pStarts + k, taps.m_pWeights + k * taps.m_nStride, taps.m_nStride, taps.m_nCount - k, taps.m_nTaps};
    ResizeRowSse2(in, rest, out + k);
}

ORBEL_AVX2 void ResizeColumnsAvx2(const BYTE* const* rows, const std::int16_t* weights, std::size_t taps,
                                  std::int16_t* out, std::size_t count) noexcept
{
    const __m256i round = _mm256_set1_epi32(1 << 7);
    std::size_t x = 0;
    if (taps == 2 && weights[0] == 8192 && weights[1] == 8192) {
        // Two halves: (8192 a + 8192 b + 2^7) >> 8 is 32 (a + b) exactly.
        for (; x + 16 <= count; x += 16) {
            const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[0] + x)));
            const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[1] + x)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_slli_epi16(_mm256_add_epi16(a, b), 5));
        }
    }
    for (; x + 32 <= count; x += 32) {
        __m256i sums[4] = {round, round, round, round};
        AddTapPairs(rows, weights, taps, x, sums);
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
    if (taps == 2 && weights[0] == 8192 && weights[1] == 8192) {
        MeanOfTwoRows(rows, out, pixels);
        return;
    }
    const __m256i round = _mm256_set1_epi32(1 << 13);
    std::size_t x = 0;
    for (; x + 8 <= pixels; x += 8) {
        if (AllOpaque(rows, taps, 4 * x)) {
            OpaqueColumns(rows, weights, taps, out + 4 * x, 4 * x);
            continue;
        }
        __m256i sums[4] = {round, round, round, round};
        for (std::size_t t = 0; t < taps; ++t) {
            const __m256i w = _mm256_set1_epi16(weights[t]);
            __m256i halves[2];
            Premultiply(Load(rows[t] + 4 * x), halves[0], halves[1]);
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
