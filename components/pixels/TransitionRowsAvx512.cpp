// The mixes of TransitionRows.h with AVX-512 (F and BW), sixteen pixels per step:
// MixRowAvx2's arithmetic in 512-bit registers, and its handling of runs of weights 0 or
// 256, which are copied. The last pixels of a row, fewer than sixteen, are the AVX2
// kernels'. Built where the AVX2 kernels are, compiled for AVX-512 function by function,
// and chosen at run time where the processor has it.
#include "TransitionRowsKernels.h"

#if defined(ORBEL_HAVE_TRANSITION_AVX512)

#include <immintrin.h>

#include <algorithm>
#include <cstddef>

#define ORBEL_TRANSITION_AVX512 __attribute__((target("avx512f,avx512bw")))

namespace {

std::size_t Pixels(std::size_t bytes) noexcept { return bytes / 4; }

ORBEL_TRANSITION_AVX512 inline __m512i Load(const BYTE* p) noexcept { return _mm512_loadu_si512(p); }
ORBEL_TRANSITION_AVX512 inline void Store(BYTE* p, __m512i v) noexcept { _mm512_storeu_si512(p, v); }

// Thirty-two 16-bit lanes mixed by the weights of their lanes, each at most 256.
ORBEL_TRANSITION_AVX512 inline __m512i MixLanes(__m512i a, __m512i b, __m512i weights) noexcept
{
    const __m512i inverse = _mm512_sub_epi16(_mm512_set1_epi16(256), weights);
    const __m512i sum = _mm512_add_epi16(_mm512_add_epi16(_mm512_mullo_epi16(a, inverse), _mm512_mullo_epi16(b, weights)),
                                         _mm512_set1_epi16(128));
    return _mm512_srli_epi16(sum, 8);
}

// Sixteen pixels mixed by one weight each: `low` holds the weights of pixels 4k, 4k + 1
// of each 128-bit quarter k in the lanes of their channels, `high` those of pixels
// 4k + 2, 4k + 3, the order in which the bytes widen within quarters.
ORBEL_TRANSITION_AVX512 inline __m512i MixSixteen(__m512i a, __m512i b, __m512i low, __m512i high) noexcept
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i mixedLow = MixLanes(_mm512_unpacklo_epi8(a, zero), _mm512_unpacklo_epi8(b, zero), low);
    const __m512i mixedHigh = MixLanes(_mm512_unpackhi_epi8(a, zero), _mm512_unpackhi_epi8(b, zero), high);
    return _mm512_packus_epi16(mixedLow, mixedHigh);
}

// What sixteen weights ask for: all 0, all 256, or a mix.
enum class Block { First, Second, Mixed };

// Classifies the sixteen weights at `at`, held to 256 into `clamped` (its low half).
ORBEL_TRANSITION_AVX512 inline Block Classify(const uint16_t* at, __m512i& clamped) noexcept
{
    const __m512i full = _mm512_set1_epi16(256);
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    clamped = _mm512_min_epu16(_mm512_zextsi256_si512(w), full);
    const __mmask32 live = 0xFFFF;
    if (_mm512_mask_test_epi16_mask(live, clamped, clamped) == 0)
        return Block::First;
    if (_mm512_mask_cmpeq_epi16_mask(live, clamped, full) == live)
        return Block::Second;
    return Block::Mixed;
}

// Lane indices into the sixteen weights for the lanes MixSixteen takes: weight 4k + j
// (j = 0, 1 for low, 2, 3 for high) in the four channel lanes of each pixel.
ORBEL_TRANSITION_AVX512 inline __m512i WeightOrder(int first) noexcept
{
    alignas(64) short order[32];
    for (int lane = 0; lane < 32; ++lane)
        order[lane] = static_cast<short>(4 * (lane / 8) + first + (lane % 8) / 4);
    return _mm512_load_si512(order);
}

} // namespace

ORBEL_TRANSITION_AVX512 void MixRowAvx512(std::span<const BYTE> a, std::span<const BYTE> b,
                                          std::span<const uint16_t> weights, std::span<BYTE> out) noexcept
{
    const std::size_t pixels = std::min({Pixels(a.size()), Pixels(b.size()), weights.size(), Pixels(out.size())});
    const std::size_t vectorPixels = pixels & ~std::size_t(15);
    const __m512i lowOrder = WeightOrder(0), highOrder = WeightOrder(2);
    std::size_t i = 0;
    while (i < vectorPixels) {
        __m512i w;
        const Block block = Classify(weights.data() + i, w);
        if (block == Block::Mixed) {
            const __m512i low = _mm512_permutexvar_epi16(lowOrder, w), high = _mm512_permutexvar_epi16(highOrder, w);
            Store(&out[4 * i], MixSixteen(Load(&a[4 * i]), Load(&b[4 * i]), low, high));
            i += 16;
            continue;
        }
        // A run of whole blocks from one picture is copied in one go.
        std::size_t end = i + 16;
        __m512i unused;
        while (end < vectorPixels && Classify(weights.data() + end, unused) == block)
            end += 16;
        const std::size_t bytes = 4 * (end - i);
        CopyRowSse2((block == Block::First ? a : b).subspan(4 * i, bytes), out.subspan(4 * i, bytes));
        i = end;
    }
    MixRowAvx2(a.subspan(4 * vectorPixels), b.subspan(4 * vectorPixels), weights.subspan(vectorPixels),
               out.subspan(4 * vectorPixels));
}

ORBEL_TRANSITION_AVX512 void MixRowUniformAvx512(std::span<const BYTE> a, std::span<const BYTE> b, int32_t weight,
                                                 std::span<BYTE> out) noexcept
{
    const std::size_t pixels = std::min({Pixels(a.size()), Pixels(b.size()), Pixels(out.size())});
    const int32_t w = std::clamp(weight, 0, 256);
    if (w == 0 || w == 256) {
        CopyRowSse2((w == 0 ? a : b).first(4 * pixels), out.first(4 * pixels));
        return;
    }
    const std::size_t vectorPixels = pixels & ~std::size_t(15);
    const __m512i weights = _mm512_set1_epi16(static_cast<short>(w));
    for (std::size_t i = 0; i < vectorPixels; i += 16)
        Store(&out[4 * i], MixSixteen(Load(&a[4 * i]), Load(&b[4 * i]), weights, weights));
    MixRowUniformAvx2(a.subspan(4 * vectorPixels), b.subspan(4 * vectorPixels), w, out.subspan(4 * vectorPixels));
}

#endif
