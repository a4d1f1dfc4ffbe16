// The mixes of TransitionRows.h with AVX2, eight pixels per step: MixRowSse2's arithmetic
// (channels widened to 16 bits; a (256 - w) + b w + 128 is at most 65408 and fits an
// unsigned lane) in 256-bit registers. Runs of weights 0 or 256 are copied, not computed:
// the formula gives those bytes anyway. Built for 64-bit Linux only, compiled for AVX2
// function by function, and chosen at run time where the processor has it.
#include "TransitionRowsKernels.h"

#if defined(ORBEL_HAVE_TRANSITION_AVX2)

#include <immintrin.h>

#include <algorithm>
#include <cstddef>

#define ORBEL_TRANSITION_AVX2 __attribute__((target("avx2")))

namespace {

std::size_t Pixels(std::size_t bytes) noexcept { return bytes / 4; }

ORBEL_TRANSITION_AVX2 inline __m256i Load(const BYTE* p) noexcept
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
ORBEL_TRANSITION_AVX2 inline void Store(BYTE* p, __m256i v) noexcept
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// Sixteen 16-bit lanes mixed by the weights of their lanes, each at most 256.
ORBEL_TRANSITION_AVX2 inline __m256i MixLanes(__m256i a, __m256i b, __m256i weights) noexcept
{
    const __m256i inverse = _mm256_sub_epi16(_mm256_set1_epi16(256), weights);
    const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, inverse), _mm256_mullo_epi16(b, weights)),
                                         _mm256_set1_epi16(128));
    return _mm256_srli_epi16(sum, 8);
}

// Eight pixels mixed by one weight each: `low` holds the weights of pixels 0, 1 | 4, 5 in
// the lanes of their channels, `high` those of pixels 2, 3 | 6, 7, the order in which
// the bytes widen within 128-bit halves.
ORBEL_TRANSITION_AVX2 inline __m256i MixEight(__m256i a, __m256i b, __m256i low, __m256i high) noexcept
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i mixedLow = MixLanes(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero), low);
    const __m256i mixedHigh = MixLanes(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero), high);
    return _mm256_packus_epi16(mixedLow, mixedHigh);
}

// What eight weights ask for: all 0, all 256, or a mix.
enum class Block { First, Second, Mixed };

// Classifies the eight weights at `at`, held to 256 into `clamped`.
ORBEL_TRANSITION_AVX2 inline Block Classify(const uint16_t* at, __m128i& clamped) noexcept
{
    const __m128i full = _mm_set1_epi16(256);
    clamped = _mm_min_epu16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), full);
    if (_mm_testz_si128(clamped, clamped))
        return Block::First;
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(clamped, full)) == 0xFFFF)
        return Block::Second;
    return Block::Mixed;
}

// The eight clamped weights spread over the channel lanes MixEight takes.
ORBEL_TRANSITION_AVX2 inline void SpreadWeights(__m128i weights, __m256i& low, __m256i& high) noexcept
{
    const __m256i both = _mm256_broadcastsi128_si256(weights);
    // Byte indices of weights 0, 1 | 4, 5 and 2, 3 | 6, 7, four lanes each.
    const __m256i lowOrder = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3, //
                                              8, 9, 8, 9, 8, 9, 8, 9, 10, 11, 10, 11, 10, 11, 10, 11);
    const __m256i highOrder = _mm256_add_epi8(lowOrder, _mm256_set1_epi8(4));
    low = _mm256_shuffle_epi8(both, lowOrder);
    high = _mm256_shuffle_epi8(both, highOrder);
}

} // namespace

ORBEL_TRANSITION_AVX2 void MixRowAvx2(std::span<const BYTE> a, std::span<const BYTE> b,
                                      std::span<const uint16_t> weights, std::span<BYTE> out) noexcept
{
    const std::size_t pixels = std::min({Pixels(a.size()), Pixels(b.size()), weights.size(), Pixels(out.size())});
    const std::size_t vectorPixels = pixels & ~std::size_t(7);
    std::size_t i = 0;
    while (i < vectorPixels) {
        __m128i w;
        const Block block = Classify(weights.data() + i, w);
        if (block == Block::Mixed) {
            __m256i low, high;
            SpreadWeights(w, low, high);
            Store(&out[4 * i], MixEight(Load(&a[4 * i]), Load(&b[4 * i]), low, high));
            i += 8;
            continue;
        }
        // A run of whole blocks from one picture is copied in one go.
        std::size_t end = i + 8;
        __m128i unused;
        while (end < vectorPixels && Classify(weights.data() + end, unused) == block)
            end += 8;
        const std::size_t bytes = 4 * (end - i);
        CopyRowSse2((block == Block::First ? a : b).subspan(4 * i, bytes), out.subspan(4 * i, bytes));
        i = end;
    }
    MixRowReference(a.subspan(4 * vectorPixels), b.subspan(4 * vectorPixels), weights.subspan(vectorPixels),
                    out.subspan(4 * vectorPixels));
}

ORBEL_TRANSITION_AVX2 void MixRowUniformAvx2(std::span<const BYTE> a, std::span<const BYTE> b, int32_t weight,
                                             std::span<BYTE> out) noexcept
{
    const std::size_t pixels = std::min({Pixels(a.size()), Pixels(b.size()), Pixels(out.size())});
    const int32_t w = std::clamp(weight, 0, 256);
    if (w == 0 || w == 256) {
        CopyRowSse2((w == 0 ? a : b).first(4 * pixels), out.first(4 * pixels));
        return;
    }
    const std::size_t vectorPixels = pixels & ~std::size_t(7);
    const __m256i weights = _mm256_set1_epi16(static_cast<short>(w));
    for (std::size_t i = 0; i < vectorPixels; i += 8)
        Store(&out[4 * i], MixEight(Load(&a[4 * i]), Load(&b[4 * i]), weights, weights));
    MixRowUniformReference(a.subspan(4 * vectorPixels), b.subspan(4 * vectorPixels), w, out.subspan(4 * vectorPixels));
}

#endif
