// ResizeRow.h with AVX-512 (F, BW, VL). The columns passes are the AVX2 kernels' arithmetic
// in each 128-bit lane of 512-bit registers, sixteen pixels (BGRA) or sixty-four values
// (planes) a step, the lanes put back in order when stored. The BGRA row pass of two or
// four taps loads each output's pixels two at a time as the AVX2 kernel does, four outputs
// to a register. The plane row pass of stride 4 gathers sixteen outputs' pairs of values
// from a window of the input row with 32-bit permutes: the window spans the values the
// sixteen read (first start to last start plus the stride), loaded under a lane mask so that
// nothing past the last of them is read; a group whose window is wider than a register is
// left to the AVX2 kernel. The pair forms make two rows of the same taps, sharing the
// weights and windows. Every sum is the AVX2 and SSE2 kernels' term for term, so the bytes
// are theirs; other strides and the rows' last values take the AVX2 or SSE2 kernels.
#include "PixelKernels.h"

#if defined(ORBEL_HAVE_AVX512)

#include <immintrin.h>

namespace {

constexpr int kOpaqueSum = 255 * 256;

ORBEL_KERNEL_INLINE ORBEL_AVX512 __m512i Load(const void* p) noexcept { return _mm512_loadu_si512(p); }

// The lowest n of 32 lanes.
ORBEL_KERNEL_INLINE ORBEL_AVX512 __mmask32 Lowest32(std::size_t n) noexcept
{
    return _cvtu32_mask32(n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u);
}

ORBEL_KERNEL_INLINE ORBEL_AVX512 __m512i WeightPair(std::int16_t first, std::int16_t second) noexcept
{
    return _mm512_set1_epi32(static_cast<std::int32_t>(
        (static_cast<std::uint32_t>(static_cast<std::uint16_t>(second)) << 16) | static_cast<std::uint16_t>(first)));
}

// The 128-bit lanes of a (pixels or values of quarters 0, 2 of each lane's span) and b
// (quarters 1, 3), as the lane-wise packs of the columns passes leave them, stored in order:
// 128 bytes.
ORBEL_KERNEL_INLINE ORBEL_AVX512 void StoreInOrder(void* out, __m512i a, __m512i b) noexcept
{
    const __m512i first = _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11);
    const __m512i second = _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15);
    auto* target = static_cast<__m512i*>(out);
    _mm512_storeu_si512(target, _mm512_permutex2var_epi64(a, first, b));
    _mm512_storeu_si512(target + 1, _mm512_permutex2var_epi64(a, second, b));
}

// Sixteen pixels (b, g, r, a) as (b, g, r, 255) times (a + 1) in unsigned 16-bit lanes:
// pixels 0, 1 of each group of four in low, 2, 3 in high.
ORBEL_KERNEL_INLINE ORBEL_AVX512 void Premultiply(__m512i sixteen, __m512i& low, __m512i& high) noexcept
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i opaque = _mm512_or_si512(sixteen, _mm512_set1_epi32(static_cast<int>(0xFF000000u)));
    const __m512i lowAlpha =
        _mm512_broadcast_i32x4(_mm_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1));
    const __m512i highAlpha =
        _mm512_broadcast_i32x4(_mm_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1));
    const __m512i one = _mm512_set1_epi16(1);
    low = _mm512_mullo_epi16(_mm512_unpacklo_epi8(opaque, zero), _mm512_add_epi16(_mm512_shuffle_epi8(sixteen, lowAlpha), one));
    high = _mm512_mullo_epi16(_mm512_unpackhi_epi8(opaque, zero), _mm512_add_epi16(_mm512_shuffle_epi8(sixteen, highAlpha), one));
}

// Whether the sixteen pixels from byte offset of every row are opaque.
ORBEL_KERNEL_INLINE ORBEL_AVX512 bool AllOpaque(const BYTE* const* rows, std::size_t taps, std::size_t offset) noexcept
{
    __m512i all = _mm512_set1_epi32(-1);
    for (std::size_t t = 0; t < taps; ++t)
        all = _mm512_and_si512(all, Load(rows[t] + offset));
    const __m512i alpha = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    return _mm512_cmpneq_epi32_mask(_mm512_and_si512(all, alpha), alpha) == 0;
}

// AddTapPairs of the AVX2 kernels over 64 bytes.
ORBEL_KERNEL_INLINE ORBEL_AVX512 void AddTapPairs(const BYTE* const* rows, const std::int16_t* weights,
                                                  std::size_t taps, std::size_t offset, __m512i (&sums)[4]) noexcept
{
    const __m512i zero = _mm512_setzero_si512();
    for (std::size_t t = 0; t < taps; t += 2) {
        const bool pair = t + 1 < taps;
        const __m512i a = Load(rows[t] + offset);
        const __m512i b = pair ? Load(rows[t + 1] + offset) : zero;
        const __m512i w = WeightPair(weights[t], pair ? weights[t + 1] : 0);
        const __m512i low = _mm512_unpacklo_epi8(a, b), high = _mm512_unpackhi_epi8(a, b);
        sums[0] = _mm512_add_epi32(sums[0], _mm512_madd_epi16(_mm512_unpacklo_epi8(low, zero), w));
        sums[1] = _mm512_add_epi32(sums[1], _mm512_madd_epi16(_mm512_unpackhi_epi8(low, zero), w));
        sums[2] = _mm512_add_epi32(sums[2], _mm512_madd_epi16(_mm512_unpacklo_epi8(high, zero), w));
        sums[3] = _mm512_add_epi32(sums[3], _mm512_madd_epi16(_mm512_unpackhi_epi8(high, zero), w));
    }
}

// The BGRA columns pass over sixteen opaque pixels, as the AVX2 kernel's OpaqueColumns.
ORBEL_KERNEL_INLINE ORBEL_AVX512 void OpaqueColumns(const BYTE* const* rows, const std::int16_t* weights,
                                                    std::size_t taps, std::uint16_t* out, std::size_t offset) noexcept
{
    const __m512i round = _mm512_set1_epi32(32);
    __m512i sums[4] = {round, round, round, round};
    AddTapPairs(rows, weights, taps, offset, sums);
    StoreInOrder(out, _mm512_packus_epi32(_mm512_srli_epi32(sums[0], 6), _mm512_srli_epi32(sums[1], 6)),
                 _mm512_packus_epi32(_mm512_srli_epi32(sums[2], 6), _mm512_srli_epi32(sums[3], 6)));
}

// The BGRA columns pass over sixteen pixels of any alpha.
ORBEL_KERNEL_INLINE ORBEL_AVX512 void PremultipliedColumns(const BYTE* const* rows, const std::int16_t* weights,
                                                           std::size_t taps, std::uint16_t* out,
                                                           std::size_t offset) noexcept
{
    const __m512i round = _mm512_set1_epi32(1 << 13);
    __m512i sums[4] = {round, round, round, round};
    for (std::size_t t = 0; t < taps; ++t) {
        const __m512i w = _mm512_set1_epi16(weights[t]);
        __m512i halves[2];
        Premultiply(Load(rows[t] + offset), halves[0], halves[1]);
        for (int h = 0; h < 2; ++h) {
            const __m512i low = _mm512_mullo_epi16(halves[h], w), high = _mm512_mulhi_epu16(halves[h], w);
            sums[2 * h] = _mm512_add_epi32(sums[2 * h], _mm512_unpacklo_epi16(low, high));
            sums[2 * h + 1] = _mm512_add_epi32(sums[2 * h + 1], _mm512_unpackhi_epi16(low, high));
        }
    }
    StoreInOrder(out, _mm512_packus_epi32(_mm512_srli_epi32(sums[0], 14), _mm512_srli_epi32(sums[1], 14)),
                 _mm512_packus_epi32(_mm512_srli_epi32(sums[2], 14), _mm512_srli_epi32(sums[3], 14)));
}

// P_b, P_g, P_r and S of one output in each 128-bit lane to its colours and alpha, as the
// SSE2 kernel's Unpremultiply (whose opaque shortcut gives the same quotients).
ORBEL_KERNEL_INLINE ORBEL_AVX512 __m512i Unpremultiply(__m512i p) noexcept
{
    const __m512i s = _mm512_shuffle_epi32(p, _MM_PERM_DDDD);
    const __m512i colour = _mm512_add_epi32(_mm512_sub_epi32(_mm512_slli_epi32(p, 8), p), _mm512_srli_epi32(s, 1));
    const __mmask16 alphaLanes = 0x8888;
    const __m512i numerator = _mm512_mask_blend_epi32(alphaLanes, colour, _mm512_sub_epi32(s, _mm512_set1_epi32(128)));
    const __m512i divisor = _mm512_mask_blend_epi32(alphaLanes, s, _mm512_set1_epi32(255));
    return _mm512_cvttps_epi32(_mm512_div_ps(_mm512_cvtepi32_ps(numerator), _mm512_cvtepi32_ps(divisor)));
}

// The colours and alpha of eight outputs from their unshifted sums (outputs 0-3 in a, 4-7
// in b), stored in order: as the AVX2 kernel's StoreEightOutputs.
ORBEL_KERNEL_INLINE ORBEL_AVX512 void StoreEightOutputs(BYTE* out, __m512i a, __m512i b) noexcept
{
    constexpr int kOpaque = (kOpaqueSum << 14) + (1 << 13);
    const __m512i alpha = _mm512_setr_epi32(0, 0, 0, kOpaque, 0, 0, 0, kOpaque, 0, 0, 0, kOpaque, 0, 0, 0, kOpaque);
    __m512i first, second;
    if (_mm512_cmpneq_epi32_mask(_mm512_and_si512(_mm512_and_si512(a, b), alpha), alpha) == 0) {
        const __m512i half = _mm512_set1_epi32(1 << 21);
        first = _mm512_srli_epi32(_mm512_add_epi32(a, half), 22);
        second = _mm512_srli_epi32(_mm512_add_epi32(b, half), 22);
    } else {
        first = Unpremultiply(_mm512_srli_epi32(a, 14));
        second = Unpremultiply(_mm512_srli_epi32(b, 14));
    }
    // Lane i of the packed bytes holds output i in its first 32-bit word and output i + 4
    // in its second.
    const __m512i bytes = _mm512_packus_epi16(_mm512_packus_epi32(first, second), _mm512_setzero_si512());
    const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 0, 0, 0, 0, 0, 0, 0, 0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm512_castsi512_si256(_mm512_permutexvar_epi32(order, bytes)));
}

// How plane outputs k ... k + 15 of stride 4 read a window of the row, the same for every
// row: the window's first value and the lanes of its values, and for each pair of taps the
// 32-bit words of the window each output takes, with their weights. An output's pairs of
// values are 32-bit words of the window loaded from its first value (even starts) or from
// the one after (odd starts). With kTwoTaps the second pair's weights are 0: it is skipped.
template <bool kTwoTaps>
struct PlaneGroup {
    std::size_t m_nBase;
    __mmask32 m_kEven, m_kOdd; // the window's values from m_nBase and from m_nBase + 1
    __m512i m_oPairs[2];
    __m512i m_oWeights[2];
};

// The group of outputs k ... k + 15; false when their taps do not lie within 32 values of
// the first start.
template <bool kTwoTaps>
ORBEL_KERNEL_INLINE ORBEL_AVX512 bool PreparePlaneGroup(const ResizeTaps& taps, std::size_t k,
                                                        PlaneGroup<kTwoTaps>& group) noexcept
{
    const __m512i starts = Load(taps.m_pStarts + k);
    const std::int32_t base = taps.m_pStarts[k], last = taps.m_pStarts[k + 15];
    const __mmask16 outside = _mm512_cmplt_epi32_mask(starts, _mm512_set1_epi32(base)) |
                              _mm512_cmpgt_epi32_mask(starts, _mm512_set1_epi32(last));
    if (last < base || std::size_t(last - base) + 4 > 32 || outside != 0)
        return false;
    group.m_nBase = static_cast<std::size_t>(base);
    group.m_kEven = Lowest32(std::size_t(last - base) + 4);
    group.m_kOdd = Lowest32(std::size_t(last - base) + 3);
    // Pair p of output i: 32-bit word (o >> 1) + p of the even window when o = start_i -
    // base is even, of the odd one when it is odd (bit 4 of the index chooses odd).
    const __m512i offsets = _mm512_sub_epi32(starts, _mm512_set1_epi32(base));
    group.m_oPairs[0] = _mm512_add_epi32(_mm512_srli_epi32(offsets, 1),
                                         _mm512_slli_epi32(_mm512_and_si512(offsets, _mm512_set1_epi32(1)), 4));
    group.m_oPairs[1] = _mm512_add_epi32(group.m_oPairs[0], _mm512_set1_epi32(1));
    // Output i's weight pair p is 32-bit word 2i + p of its sixteen's weights.
    const std::int16_t* w = taps.m_pWeights + 4 * k;
    const __m512i weights0 = Load(w), weights1 = Load(w + 32);
    const __m512i evenPairs = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    group.m_oWeights[0] = _mm512_permutex2var_epi32(weights0, evenPairs, weights1);
    group.m_oWeights[1] = _mm512_permutex2var_epi32(weights0, _mm512_add_epi32(evenPairs, _mm512_set1_epi32(1)), weights1);
    return true;
}

// A group's sixteen outputs of the row in, stored in order at out.
template <bool kTwoTaps>
ORBEL_KERNEL_INLINE ORBEL_AVX512 void PlaneGroupOutputs(const std::int16_t* in, const PlaneGroup<kTwoTaps>& group,
                                                        BYTE* out) noexcept
{
    const __m512i even = _mm512_maskz_loadu_epi16(group.m_kEven, in + group.m_nBase);
    const __m512i odd = _mm512_maskz_loadu_epi16(group.m_kOdd, in + group.m_nBase + 1);
    __m512i sums = _mm512_madd_epi16(_mm512_permutex2var_epi32(even, group.m_oPairs[0], odd), group.m_oWeights[0]);
    if (!kTwoTaps)
        sums = _mm512_add_epi32(sums, _mm512_madd_epi16(_mm512_permutex2var_epi32(even, group.m_oPairs[1], odd),
                                                        group.m_oWeights[1]));
    const __m512i values = _mm512_srai_epi32(_mm512_add_epi32(sums, _mm512_set1_epi32(1 << 19)), 20);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm512_cvtusepi32_epi8(_mm512_max_epi32(values, _mm512_setzero_si512())));
}

// The plane row pass of stride 4 over kRows rows of the same taps, sixteen outputs at a
// time; returns the outputs made.
template <bool kTwoTaps, std::size_t kRows>
ORBEL_KERNEL_INLINE ORBEL_AVX512 std::size_t PlaneRowsOfFourTaps(const std::int16_t* const (&in)[kRows],
                                                                 const ResizeTaps& taps, BYTE* const (&out)[kRows]) noexcept
{
    std::size_t k = 0;
    for (; k + 16 <= taps.m_nCount; k += 16) {
        // No call while a group is in use, so that its registers are not spilled.
        PlaneGroup<kTwoTaps> group;
        if (PreparePlaneGroup<kTwoTaps>(taps, k, group)) {
            for (std::size_t r = 0; r < kRows; ++r)
                PlaneGroupOutputs<kTwoTaps>(in[r], group, out[r] + k);
            continue;
        }
        const ResizeTaps sixteen{taps.m_pStarts + k, taps.m_pWeights + 4 * k, 4, 16, taps.m_nTaps};
        for (std::size_t r = 0; r < kRows; ++r)
            ResizeRowAvx2(in[r], sixteen, out[r] + k);
    }
    return k;
}

// Whether groups of outputs starts, first to last, span on average at most span inputs:
// whether the window steps are worth trying at all (each group is checked again).
inline bool NarrowSpans(const ResizeTaps& taps, std::size_t outputs, std::size_t span) noexcept
{
    if (taps.m_nCount < outputs)
        return false;
    const std::int64_t whole = std::int64_t(taps.m_pStarts[taps.m_nCount - 1]) - taps.m_pStarts[0];
    return whole * std::int64_t(outputs - 1) <= std::int64_t(span) * std::int64_t(taps.m_nCount - 1);
}

} // namespace

ORBEL_AVX512 void ResizeColumnsBgraAvx512(const BYTE* const* rows, const std::int16_t* weights, std::size_t taps,
                                          std::uint16_t* out, std::size_t pixels) noexcept
{
    std::size_t x = 0;
    if (taps == 2 && weights[0] == 8192 && weights[1] == 8192) {
        // Two halves: (8192 a + 8192 b + 2^13) >> 14 is the rounded-up mean.
        for (; x + 16 <= pixels; x += 16) {
            __m512i a[2], b[2];
            Premultiply(Load(rows[0] + 4 * x), a[0], a[1]);
            Premultiply(Load(rows[1] + 4 * x), b[0], b[1]);
            StoreInOrder(out + 4 * x, _mm512_avg_epu16(a[0], b[0]), _mm512_avg_epu16(a[1], b[1]));
        }
    } else {
        for (; x + 16 <= pixels; x += 16) {
            if (AllOpaque(rows, taps, 4 * x))
                OpaqueColumns(rows, weights, taps, out + 4 * x, 4 * x);
            else
                PremultipliedColumns(rows, weights, taps, out + 4 * x, 4 * x);
        }
    }
    ResizeColumnsBgraSse2(rows, weights, taps, out, pixels, x);
}

ORBEL_AVX512 void ResizeColumnsAvx512(const BYTE* const* rows, const std::int16_t* weights, std::size_t taps,
                                      std::int16_t* out, std::size_t count) noexcept
{
    std::size_t x = 0;
    if (taps == 2 && weights[0] == 8192 && weights[1] == 8192) {
        // Two halves: (8192 a + 8192 b + 2^7) >> 8 is 32 (a + b) exactly.
        for (; x + 32 <= count; x += 32) {
            const __m512i a = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[0] + x)));
            const __m512i b = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[1] + x)));
            _mm512_storeu_si512(out + x, _mm512_slli_epi16(_mm512_add_epi16(a, b), 5));
        }
    }
    const __m512i round = _mm512_set1_epi32(1 << 7);
    for (; x + 64 <= count; x += 64) {
        __m512i sums[4] = {round, round, round, round};
        AddTapPairs(rows, weights, taps, x, sums);
        StoreInOrder(out + x, _mm512_packs_epi32(_mm512_srai_epi32(sums[0], 8), _mm512_srai_epi32(sums[1], 8)),
                     _mm512_packs_epi32(_mm512_srai_epi32(sums[2], 8), _mm512_srai_epi32(sums[3], 8)));
    }
    ResizeColumnsSse2(rows, weights, taps, out, count, x);
}

namespace {

// Pixels starts[i] and starts[i] + 1 of in for i = 0 ... 3, one pair per 128-bit lane, as
// b0 b1 g0 g1 r0 r1 a0 a1 less 32768 in signed 16-bit values: what multiply-adds with a
// pair of weights per lane make the row pass's sums of.
ORBEL_KERNEL_INLINE ORBEL_AVX512 __m512i FourPixelPairs(const std::uint16_t* in, const std::int32_t* starts) noexcept
{
    const auto at = [in, starts](int i) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * static_cast<std::size_t>(starts[i])));
    };
    __m512i pairs = _mm512_castsi128_si512(at(0));
    pairs = _mm512_inserti32x4(pairs, at(1), 1);
    pairs = _mm512_inserti32x4(pairs, at(2), 2);
    pairs = _mm512_inserti32x4(pairs, at(3), 3);
    const __m512i order = _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15));
    return _mm512_xor_si512(_mm512_shuffle_epi8(pairs, order), _mm512_set1_epi16(static_cast<short>(0x8000)));
}

// The BGRA row pass of kStride taps (2 or 4) over kRows rows of the same taps: each
// output's pixels loaded whole, two at a time as the AVX2 kernel does, four outputs to a
// register.
template <std::size_t kStride, std::size_t kRows>
ORBEL_KERNEL_INLINE ORBEL_AVX512 void RowsBgraLoaded(const std::uint16_t* const (&in)[kRows], const ResizeTaps& taps,
                                                     BYTE* const (&out)[kRows]) noexcept
{
    static_assert(kStride == 2 || kStride == 4);
    constexpr int h = static_cast<int>(kStride / 2);
    std::size_t k = 0;
    for (; k + 8 <= taps.m_nCount; k += 8) {
        const std::int32_t* starts = taps.m_pStarts + k;
        // Output j's weight pair of tap pair p is 32-bit word j x kStride / 2 + p.
        const std::int16_t* w = taps.m_pWeights + kStride * k;
        const __m512i weights = kStride == 2 ? _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(w)))
                                             : Load(w);
        __m512i weightsA[kStride / 2], weightsB[kStride / 2];
        for (int p = 0; p < h; ++p) {
            weightsA[p] = _mm512_permutexvar_epi32(
                _mm512_setr_epi32(p, p, p, p, h + p, h + p, h + p, h + p, 2 * h + p, 2 * h + p, 2 * h + p, 2 * h + p,
                                  3 * h + p, 3 * h + p, 3 * h + p, 3 * h + p), weights);
            weightsB[p] = _mm512_permutexvar_epi32(
                _mm512_setr_epi32(4 * h + p, 4 * h + p, 4 * h + p, 4 * h + p, 5 * h + p, 5 * h + p, 5 * h + p, 5 * h + p,
                                  6 * h + p, 6 * h + p, 6 * h + p, 6 * h + p, 7 * h + p, 7 * h + p, 7 * h + p, 7 * h + p),
                weights);
        }
        for (std::size_t r = 0; r < kRows; ++r) {
            __m512i a = _mm512_set1_epi32((1 << 29) + (1 << 13)), b = a;
            for (int p = 0; p < h; ++p) {
                a = _mm512_add_epi32(a, _mm512_madd_epi16(FourPixelPairs(in[r] + 8 * p, starts), weightsA[p]));
                b = _mm512_add_epi32(b, _mm512_madd_epi16(FourPixelPairs(in[r] + 8 * p, starts + 4), weightsB[p]));
            }
            StoreEightOutputs(out[r] + 4 * k, a, b);
        }
    }
    const ResizeTaps rest{taps.m_pStarts + k, taps.m_pWeights + kStride * k, kStride, taps.m_nCount - k, taps.m_nTaps};
    for (std::size_t r = 0; r < kRows; ++r)
        ResizeRowBgraAvx2(in[r], rest, out[r] + 4 * k);
}

// The BGRA row pass over kRows rows.
template <std::size_t kRows>
ORBEL_KERNEL_INLINE ORBEL_AVX512 void AnyRowsBgra(const std::uint16_t* const (&in)[kRows], const ResizeTaps& taps,
                                                  BYTE* const (&out)[kRows]) noexcept
{
    // Wider filters (reductions below about a third) are left to the AVX2 kernel.
    switch (taps.m_nStride) {
    case 2: RowsBgraLoaded<2, kRows>(in, taps, out); return;
    case 4: RowsBgraLoaded<4, kRows>(in, taps, out); return;
    default: break;
    }
    for (std::size_t r = 0; r < kRows; ++r)
        ResizeRowBgraAvx2(in[r], taps, out[r]);
}

} // namespace

ORBEL_AVX512 void ResizeRowBgraAvx512(const std::uint16_t* in, const ResizeTaps& taps, BYTE* out) noexcept
{
    const std::uint16_t* const rows[1] = {in};
    BYTE* const outs[1] = {out};
    AnyRowsBgra<1>(rows, taps, outs);
}

ORBEL_AVX512 void ResizeRowBgraPairAvx512(const std::uint16_t* in0, const std::uint16_t* in1, const ResizeTaps& taps,
                                          BYTE* out0, BYTE* out1) noexcept
{
    const std::uint16_t* const rows[2] = {in0, in1};
    BYTE* const outs[2] = {out0, out1};
    AnyRowsBgra<2>(rows, taps, outs);
}

namespace {

// The plane row pass over kRows rows of the same taps.
template <std::size_t kRows>
ORBEL_KERNEL_INLINE ORBEL_AVX512 void AnyPlaneRows(const std::int16_t* const (&in)[kRows], const ResizeTaps& taps,
                                                   BYTE* const (&out)[kRows]) noexcept
{
    std::size_t k = 0;
    if (taps.m_nStride == 4 && NarrowSpans(taps, 16, 28))
        k = taps.m_nTaps <= 2 ? PlaneRowsOfFourTaps<true, kRows>(in, taps, out)
                              : PlaneRowsOfFourTaps<false, kRows>(in, taps, out);
    const ResizeTaps rest{taps.m_pStarts + k, taps.m_pWeights + k * taps.m_nStride, taps.m_nStride, taps.m_nCount - k,
                          taps.m_nTaps};
    for (std::size_t r = 0; r < kRows; ++r)
        ResizeRowAvx2(in[r], rest, out[r] + k);
}

} // namespace

ORBEL_AVX512 void ResizeRowAvx512(const std::int16_t* in, const ResizeTaps& taps, BYTE* out) noexcept
{
    const std::int16_t* const rows[1] = {in};
    BYTE* const outs[1] = {out};
    AnyPlaneRows<1>(rows, taps, outs);
}

ORBEL_AVX512 void ResizeRowPairAvx512(const std::int16_t* in0, const std::int16_t* in1, const ResizeTaps& taps,
                                      BYTE* out0, BYTE* out1) noexcept
{
    const std::int16_t* const rows[2] = {in0, in1};
    BYTE* const outs[2] = {out0, out1};
    AnyPlaneRows<2>(rows, taps, outs);
}

#endif
