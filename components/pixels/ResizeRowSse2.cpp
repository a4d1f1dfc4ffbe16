// ResizeRow.h with SSE2. Plane passes multiply 16-bit samples by 16-bit weights into 32-bit
// sums with multiply-adds (every value is below 2^15). The BGRA columns pass works on
// unsigned 16-bit values up to 65280 and forms full 32-bit products from the low and high
// halves of unsigned 16-bit multiplies; the BGRA row pass takes its values less 32768, as
// signed 16-bit, into multiply-adds of tap pairs and adds 32768 x 16384 back (an output's
// weights sum to 16384). Its division is in single precision and exact: see Quotients.
// An opaque output (S = 255 x 256) needs no division: (255 P + 128 x 255) / (255 x 256) is
// (P + 128) / 256, and alpha (S - 128) / 255 is 255 = (S + 128) >> 8.
#include "PixelKernels.h"

#if defined(ORBEL_HAVE_SSE2)

#include <emmintrin.h>

#include <cstring>

namespace {

ORBEL_KERNEL_INLINE __m128i Load(const void* p) noexcept { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
ORBEL_KERNEL_INLINE __m128i Load64(const void* p) noexcept { return _mm_loadl_epi64(static_cast<const __m128i*>(p)); }
ORBEL_KERNEL_INLINE __m128i Load32(const void* p) noexcept
{
    std::int32_t value;
    std::memcpy(&value, p, 4);
    return _mm_cvtsi32_si128(value);
}

ORBEL_KERNEL_INLINE __m128i WeightPair(std::int16_t first, std::int16_t second) noexcept
{
    return _mm_set1_epi32(static_cast<std::int32_t>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(second)) << 16) |
                                                    static_cast<std::uint16_t>(first)));
}

// The four lanes of a, b, c, d each summed: [sum a, sum b, sum c, sum d].
ORBEL_KERNEL_INLINE __m128i SumLanes(__m128i a, __m128i b, __m128i c, __m128i d) noexcept
{
    const __m128i ab = _mm_add_epi32(_mm_unpacklo_epi32(a, b), _mm_unpackhi_epi32(a, b));
    const __m128i cd = _mm_add_epi32(_mm_unpacklo_epi32(c, d), _mm_unpackhi_epi32(c, d));
    return _mm_add_epi32(_mm_unpacklo_epi64(ab, cd), _mm_unpackhi_epi64(ab, cd));
}

// Sums of the pairs of lanes of two multiply-add results: [a0 + a1, a2 + a3, b0 + b1, b2 + b3].
ORBEL_KERNEL_INLINE __m128i SumPairs(__m128i a, __m128i b) noexcept
{
    const __m128 x = _mm_castsi128_ps(a), y = _mm_castsi128_ps(b);
    return _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(x, y, _MM_SHUFFLE(2, 0, 2, 0))),
                         _mm_castps_si128(_mm_shuffle_ps(x, y, _MM_SHUFFLE(3, 1, 3, 1))));
}

ORBEL_KERNEL_INLINE void StoreFourBytes(BYTE* out, __m128i values) noexcept
{
    const __m128i packed = _mm_packs_epi32(values, values);
    const std::int32_t word = _mm_cvtsi128_si32(_mm_packus_epi16(packed, packed));
    std::memcpy(out, &word, 4);
}

// Unsigned 32-bit values below 2^16 as unsigned 16-bit lanes.
ORBEL_KERNEL_INLINE __m128i PackUnsigned(__m128i low, __m128i high) noexcept
{
    const __m128i bias = _mm_set1_epi32(32768);
    const __m128i packed = _mm_packs_epi32(_mm_sub_epi32(low, bias), _mm_sub_epi32(high, bias));
    return _mm_xor_si128(packed, _mm_set1_epi16(static_cast<short>(0x8000)));
}

// Whether the four pixels from byte offset of every row are opaque.
ORBEL_KERNEL_INLINE bool AllOpaque(const BYTE* const* rows, std::size_t taps, std::size_t offset) noexcept
{
    __m128i all = _mm_set1_epi32(-1);
    for (std::size_t t = 0; t < taps; ++t)
        all = _mm_and_si128(all, Load(rows[t] + offset));
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(all, alpha), alpha)) == 0xFFFF;
}

// Adds, for each pair of taps t and t + 1, w[t] a + w[t + 1] b of the bytes at offset of
// their rows (a lone last tap pairs with zero) to sums: 32-bit lanes of the bytes' low and
// high halves as unpacking orders them.
ORBEL_KERNEL_INLINE void AddTapPairs(const BYTE* const* rows, const std::int16_t* weights, std::size_t taps,
                                   std::size_t offset, __m128i (&sums)[4]) noexcept
{
    const __m128i zero = _mm_setzero_si128();
    for (std::size_t t = 0; t < taps; t += 2) {
        const bool pair = t + 1 < taps;
        const __m128i a = Load(rows[t] + offset);
        const __m128i b = pair ? Load(rows[t + 1] + offset) : zero;
        const __m128i w = WeightPair(weights[t], pair ? weights[t + 1] : 0);
        // a0 b0 a1 b1 ... as bytes, then as 16-bit pairs.
        const __m128i low = _mm_unpacklo_epi8(a, b), high = _mm_unpackhi_epi8(a, b);
        sums[0] = _mm_add_epi32(sums[0], _mm_madd_epi16(_mm_unpacklo_epi8(low, zero), w));
        sums[1] = _mm_add_epi32(sums[1], _mm_madd_epi16(_mm_unpackhi_epi8(low, zero), w));
        sums[2] = _mm_add_epi32(sums[2], _mm_madd_epi16(_mm_unpacklo_epi8(high, zero), w));
        sums[3] = _mm_add_epi32(sums[3], _mm_madd_epi16(_mm_unpackhi_epi8(high, zero), w));
    }
}

// The BGRA columns pass over four opaque pixels: every value, alpha included, is v x 256
// premultiplied, so (sum_t w[t] v_t 256 + 2^13) >> 14 is (sum_t w[t] v_t + 32) >> 6, made
// with multiply-adds of tap pairs as the plane pass makes its sums.
ORBEL_KERNEL_INLINE void OpaqueColumns(const BYTE* const* rows, const std::int16_t* weights, std::size_t taps,
                                       std::uint16_t* out, std::size_t offset) noexcept
{
    const __m128i round = _mm_set1_epi32(32);
    __m128i sums[4] = {round, round, round, round};
    AddTapPairs(rows, weights, taps, offset, sums);
    __m128i* target = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(target, PackUnsigned(_mm_srli_epi32(sums[0], 6), _mm_srli_epi32(sums[1], 6)));
    _mm_storeu_si128(target + 1, PackUnsigned(_mm_srli_epi32(sums[2], 6), _mm_srli_epi32(sums[3], 6)));
}

// One plane output: the sum of its products over the whole stride, in four lanes.
ORBEL_KERNEL_INLINE __m128i PlaneProducts(const std::int16_t* in, const std::int16_t* w, std::size_t stride) noexcept
{
    __m128i sum = _mm_setzero_si128();
    std::size_t t = 0;
    for (; t + 8 <= stride; t += 8)
        sum = _mm_add_epi32(sum, _mm_madd_epi16(Load(in + t), Load(w + t)));
    if (t < stride) // four left: the stride is a multiple of four
        sum = _mm_add_epi32(sum, _mm_madd_epi16(Load64(in + t), Load64(w + t)));
    return sum;
}

// floor(n / d) in each lane, for integers 0 <= n, d < 2^24, d > 0, whose quotient is below
// 256: n and d are exact in single precision and the quotient is below 256, so the
// correctly rounded quotient of a non-integer result stays more than half a unit in the
// last place away from the integer above it, and truncation gives the integer quotient.
ORBEL_KERNEL_INLINE __m128i Quotients(__m128i n, __m128i d) noexcept
{
    return _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(n), _mm_cvtepi32_ps(d)));
}

// P_b, P_g, P_r and S of one output to its colours and alpha.
ORBEL_KERNEL_INLINE __m128i Unpremultiply(__m128i p) noexcept
{
    const __m128i alphaLane = _mm_set_epi32(-1, 0, 0, 0);
    const __m128i s = _mm_shuffle_epi32(p, _MM_SHUFFLE(3, 3, 3, 3));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, _mm_set1_epi32(255 * 256))) == 0xFFFF)
        return _mm_srli_epi32(_mm_add_epi32(p, _mm_set1_epi32(128)), 8);
    const __m128i colour = _mm_add_epi32(_mm_sub_epi32(_mm_slli_epi32(p, 8), p), _mm_srli_epi32(s, 1));
    const __m128i numerator = _mm_or_si128(_mm_andnot_si128(alphaLane, colour),
                                           _mm_and_si128(alphaLane, _mm_sub_epi32(s, _mm_set1_epi32(128))));
    const __m128i divisor = _mm_or_si128(_mm_andnot_si128(alphaLane, s), _mm_and_si128(alphaLane, _mm_set1_epi32(255)));
    return Quotients(numerator, divisor);
}

// The row pass's P_b, P_g, P_r and S of the output whose taps start at source (stride of
// them, even, weights w): multiply-adds of tap pairs of the values less 32768, then 32768 x
// 16384 added back with the rounding.
ORBEL_KERNEL_INLINE __m128i RowSums(const std::uint16_t* source, const std::int16_t* w, std::size_t stride) noexcept
{
    const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
    __m128i sum = _mm_set1_epi32((1 << 29) + (1 << 13));
    for (std::size_t t = 0; t < stride; t += 2) {
        std::int32_t pair;
        std::memcpy(&pair, w + t, 4);
        const __m128i two = _mm_xor_si128(Load(source + 4 * t), flip);
        // b0 b1 g0 g1 r0 r1 a0 a1
        const __m128i pairs = _mm_unpacklo_epi16(two, _mm_srli_si128(two, 8));
        sum = _mm_add_epi32(sum, _mm_madd_epi16(pairs, _mm_set1_epi32(pair)));
    }
    return _mm_srli_epi32(sum, 14);
}

// Whether the four pixels of each of a, b, c, d are all opaque.
ORBEL_KERNEL_INLINE bool AllOpaque(__m128i a, __m128i b, __m128i c, __m128i d) noexcept
{
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i all = _mm_and_si128(_mm_and_si128(a, b), _mm_and_si128(c, d));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(all, alpha), alpha)) == 0xFFFF;
}

// Two pixels (b, g, r, a) as (b, g, r, 255) times (a + 1), unsigned 16-bit lanes.
ORBEL_KERNEL_INLINE __m128i PremultiplyTwo(__m128i two) noexcept
{
    const __m128i colours = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i alphaWeight = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(two, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_mullo_epi16(_mm_or_si128(_mm_and_si128(two, colours), alphaWeight), _mm_add_epi16(alpha, _mm_set1_epi16(1)));
}

// The means of pixel pairs 0, 1 and 2, 3 of the 16-bit values of pixels 0, 1 (low) and
// 2, 3 (high).
ORBEL_KERNEL_INLINE __m128i PairMeans(__m128i low, __m128i high) noexcept
{
    return _mm_avg_epu16(_mm_unpacklo_epi64(low, high), _mm_unpackhi_epi64(low, high));
}

} // namespace

void ResizeColumnsSse2(const BYTE* const* rows, const std::int16_t* weights, std::size_t taps, std::int16_t* out,
                       std::size_t count) noexcept
{
    ResizeColumnsSse2(rows, weights, taps, out, count, 0);
}

void ResizeColumnsSse2(const BYTE* const* rows, const std::int16_t* weights, std::size_t taps, std::int16_t* out,
                       std::size_t count, std::size_t from) noexcept
{
    const __m128i round = _mm_set1_epi32(1 << 7);
    std::size_t x = from;
    if (taps == 2 && weights[0] == 8192 && weights[1] == 8192) {
        // Two halves: (8192 a + 8192 b + 2^7) >> 8 is 32 (a + b) exactly.
        const __m128i zero = _mm_setzero_si128();
        for (; x + 16 <= count; x += 16) {
            const __m128i a = Load(rows[0] + x), b = Load(rows[1] + x);
            __m128i* target = reinterpret_cast<__m128i*>(out + x);
            _mm_storeu_si128(target, _mm_slli_epi16(_mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)), 5));
            _mm_storeu_si128(target + 1,
                             _mm_slli_epi16(_mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)), 5));
        }
    }
    for (; x + 16 <= count; x += 16) {
        __m128i sums[4] = {round, round, round, round};
        AddTapPairs(rows, weights, taps, x, sums);
        __m128i* target = reinterpret_cast<__m128i*>(out + x);
        _mm_storeu_si128(target, _mm_packs_epi32(_mm_srai_epi32(sums[0], 8), _mm_srai_epi32(sums[1], 8)));
        _mm_storeu_si128(target + 1, _mm_packs_epi32(_mm_srai_epi32(sums[2], 8), _mm_srai_epi32(sums[3], 8)));
    }
    ResizeColumnsRange(rows, weights, taps, out, x, count);
}

void ResizeRowSse2(const std::int16_t* in, const ResizeTaps& taps, BYTE* out) noexcept
{
    const __m128i round = _mm_set1_epi32(1 << 19);
    const std::size_t stride = taps.m_nStride;
    std::size_t k = 0;
    if (stride == 4 && taps.m_nTaps <= 2) {
        // The second pair's weights are 0: four outputs per multiply-add.
        for (; k + 4 <= taps.m_nCount; k += 4) {
            const std::int32_t* s = taps.m_pStarts + k;
            const std::int16_t* w = taps.m_pWeights + 4 * k;
            const __m128i values = _mm_unpacklo_epi64(_mm_unpacklo_epi32(Load32(in + s[0]), Load32(in + s[1])),
                                                      _mm_unpacklo_epi32(Load32(in + s[2]), Load32(in + s[3])));
            const __m128i weights = _mm_castps_si128(
                _mm_shuffle_ps(_mm_castsi128_ps(Load(w)), _mm_castsi128_ps(Load(w + 8)), _MM_SHUFFLE(2, 0, 2, 0)));
            StoreFourBytes(out + k, _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(values, weights), round), 20));
        }
    } else if (stride == 4) {
        // Two outputs per multiply-add.
        for (; k + 4 <= taps.m_nCount; k += 4) {
            const std::int32_t* s = taps.m_pStarts + k;
            const std::int16_t* w = taps.m_pWeights + 4 * k;
            const __m128i first = _mm_unpacklo_epi64(Load64(in + s[0]), Load64(in + s[1]));
            const __m128i second = _mm_unpacklo_epi64(Load64(in + s[2]), Load64(in + s[3]));
            const __m128i sums = SumPairs(_mm_madd_epi16(first, Load(w)), _mm_madd_epi16(second, Load(w + 8)));
            StoreFourBytes(out + k, _mm_srai_epi32(_mm_add_epi32(sums, round), 20));
        }
    } else {
        for (; k + 4 <= taps.m_nCount; k += 4) {
            __m128i lanes[4];
            for (std::size_t i = 0; i < 4; ++i)
                lanes[i] = PlaneProducts(in + taps.m_pStarts[k + i], taps.m_pWeights + (k + i) * stride, stride);
            const __m128i sums = SumLanes(lanes[0], lanes[1], lanes[2], lanes[3]);
            StoreFourBytes(out + k, _mm_srai_epi32(_mm_add_epi32(sums, round), 20));
        }
    }
    ResizeRowRange(in, taps, out, k, taps.m_nCount);
}

void ResizeColumnsBgraSse2(const BYTE* const* rows, const std::int16_t* weights, std::size_t taps, std::uint16_t* out,
                           std::size_t pixels) noexcept
{
    ResizeColumnsBgraSse2(rows, weights, taps, out, pixels, 0);
}

void ResizeColumnsBgraSse2(const BYTE* const* rows, const std::int16_t* weights, std::size_t taps, std::uint16_t* out,
                           std::size_t pixels, std::size_t from) noexcept
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i colours = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i alphaWeight = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i one = _mm_set1_epi16(1);
    const __m128i round = _mm_set1_epi32(1 << 13);
    // Two pixels as (b, g, r, 255) times (alpha + 1), unsigned 16-bit lanes.
    const auto premultiply = [&](__m128i two) {
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(two, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        return _mm_mullo_epi16(_mm_or_si128(_mm_and_si128(two, colours), alphaWeight), _mm_add_epi16(alpha, one));
    };
    std::size_t x = from;
    if (taps == 2 && weights[0] == 8192 && weights[1] == 8192) {
        // Two halves: (8192 a + 8192 b + 2^13) >> 14 is the rounded-up mean.
        for (; x + 4 <= pixels; x += 4) {
            const __m128i a = Load(rows[0] + 4 * x), b = Load(rows[1] + 4 * x);
            __m128i* target = reinterpret_cast<__m128i*>(out + 4 * x);
            _mm_storeu_si128(target, _mm_avg_epu16(premultiply(_mm_unpacklo_epi8(a, zero)), premultiply(_mm_unpacklo_epi8(b, zero))));
            _mm_storeu_si128(target + 1,
                             _mm_avg_epu16(premultiply(_mm_unpackhi_epi8(a, zero)), premultiply(_mm_unpackhi_epi8(b, zero))));
        }
    }
    for (; x + 4 <= pixels; x += 4) {
        if (AllOpaque(rows, taps, 4 * x)) {
            OpaqueColumns(rows, weights, taps, out + 4 * x, 4 * x);
            continue;
        }
        __m128i sums[4] = {round, round, round, round};
        for (std::size_t t = 0; t < taps; ++t) {
            const __m128i four = Load(rows[t] + 4 * x);
            const __m128i w = _mm_set1_epi16(weights[t]);
            const __m128i halves[2] = {premultiply(_mm_unpacklo_epi8(four, zero)), premultiply(_mm_unpackhi_epi8(four, zero))};
            for (int h = 0; h < 2; ++h) {
                const __m128i low = _mm_mullo_epi16(halves[h], w), high = _mm_mulhi_epu16(halves[h], w);
                sums[2 * h] = _mm_add_epi32(sums[2 * h], _mm_unpacklo_epi16(low, high));
                sums[2 * h + 1] = _mm_add_epi32(sums[2 * h + 1], _mm_unpackhi_epi16(low, high));
            }
        }
        __m128i* target = reinterpret_cast<__m128i*>(out + 4 * x);
        _mm_storeu_si128(target, PackUnsigned(_mm_srli_epi32(sums[0], 14), _mm_srli_epi32(sums[1], 14)));
        _mm_storeu_si128(target + 1, PackUnsigned(_mm_srli_epi32(sums[2], 14), _mm_srli_epi32(sums[3], 14)));
    }
    ResizeColumnsBgraRange(rows, weights, taps, out, x, pixels);
}

void HalveBgraSse2(const BYTE* row0, const BYTE* row1, BYTE* out, std::size_t pixels) noexcept
{
    HalveBgraSse2(row0, row1, out, pixels, 0);
}

void HalveBgraSse2(const BYTE* row0, const BYTE* row1, BYTE* out, std::size_t pixels, std::size_t from) noexcept
{
    const __m128i zero = _mm_setzero_si128();
    std::size_t k = from;
    for (; k + 4 <= pixels; k += 4) {
        const __m128i a = Load(row0 + 8 * k), b = Load(row0 + 8 * k + 16);
        const __m128i c = Load(row1 + 8 * k), d = Load(row1 + 8 * k + 16);
        __m128i* target = reinterpret_cast<__m128i*>(out + 4 * k);
        if (AllOpaque(a, b, c, d)) {
            // Opaque: the two passes' halvings are exact and the division is by 256.
            const __m128i two = _mm_set1_epi16(2);
            const auto sums = [&](__m128i top, __m128i bottom) {
                const __m128i low = _mm_add_epi16(_mm_unpacklo_epi8(top, zero), _mm_unpacklo_epi8(bottom, zero));
                const __m128i high = _mm_add_epi16(_mm_unpackhi_epi8(top, zero), _mm_unpackhi_epi8(bottom, zero));
                const __m128i four = _mm_add_epi16(_mm_unpacklo_epi64(low, high), _mm_unpackhi_epi64(low, high));
                return _mm_srli_epi16(_mm_add_epi16(four, two), 2);
            };
            _mm_storeu_si128(target, _mm_packus_epi16(sums(a, c), sums(b, d)));
            continue;
        }
        const auto means = [&](__m128i top, __m128i bottom) {
            const __m128i low = _mm_avg_epu16(PremultiplyTwo(_mm_unpacklo_epi8(top, zero)),
                                              PremultiplyTwo(_mm_unpacklo_epi8(bottom, zero)));
            const __m128i high = _mm_avg_epu16(PremultiplyTwo(_mm_unpackhi_epi8(top, zero)),
                                               PremultiplyTwo(_mm_unpackhi_epi8(bottom, zero)));
            return PairMeans(low, high);
        };
        const __m128i first = means(a, c), second = means(b, d);
        const __m128i q0 = Unpremultiply(_mm_unpacklo_epi16(first, zero)), q1 = Unpremultiply(_mm_unpackhi_epi16(first, zero));
        const __m128i q2 = Unpremultiply(_mm_unpacklo_epi16(second, zero)), q3 = Unpremultiply(_mm_unpackhi_epi16(second, zero));
        _mm_storeu_si128(target, _mm_packus_epi16(_mm_packs_epi32(q0, q1), _mm_packs_epi32(q2, q3)));
    }
    HalveBgraRange(row0, row1, out, k, pixels);
}

void HalvePlaneSse2(const BYTE* row0, const BYTE* row1, BYTE* out, std::size_t count) noexcept
{
    HalvePlaneSse2(row0, row1, out, count, 0);
}

void HalvePlaneSse2(const BYTE* row0, const BYTE* row1, BYTE* out, std::size_t count, std::size_t from) noexcept
{
    const __m128i low = _mm_set1_epi16(0xFF), two = _mm_set1_epi16(2);
    // The sums of the byte pairs of 16 bytes of each row, in 16-bit lanes.
    const auto pairSums = [&](std::size_t offset) {
        const __m128i a = Load(row0 + offset), b = Load(row1 + offset);
        return _mm_add_epi16(_mm_add_epi16(_mm_and_si128(a, low), _mm_srli_epi16(a, 8)),
                             _mm_add_epi16(_mm_and_si128(b, low), _mm_srli_epi16(b, 8)));
    };
    std::size_t k = from;
    for (; k + 16 <= count; k += 16) {
        const __m128i first = _mm_srli_epi16(_mm_add_epi16(pairSums(2 * k), two), 2);
        const __m128i second = _mm_srli_epi16(_mm_add_epi16(pairSums(2 * k + 16), two), 2);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(first, second));
    }
    HalvePlaneRange(row0, row1, out, k, count);
}

void ResizeRowBgraSse2(const std::uint16_t* in, const ResizeTaps& taps, BYTE* out) noexcept
{
    const std::size_t stride = taps.m_nStride;
    const auto output = [&](std::size_t k) {
        const std::uint16_t* source = in + 4 * static_cast<std::size_t>(taps.m_pStarts[k]);
        return Unpremultiply(RowSums(source, taps.m_pWeights + k * stride, stride));
    };
    std::size_t k = 0;
    for (; k + 4 <= taps.m_nCount; k += 4) {
        const __m128i q0 = output(k), q1 = output(k + 1), q2 = output(k + 2), q3 = output(k + 3);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * k),
                         _mm_packus_epi16(_mm_packs_epi32(q0, q1), _mm_packs_epi32(q2, q3)));
    }
    for (; k < taps.m_nCount; ++k)
        StoreFourBytes(out + 4 * k, output(k));
}

#endif
