// The mixes of TransitionRows.h with AVX2, eight pixels per step. Each 16-bit lane holds
// one even and one odd channel byte; both are mixed in place of the lane, without
// widening the row: a (256 - w) + b w + 128 is at most 65408 and fits an unsigned lane, the
// even channel's byte is its sum's high byte shifted down, the odd channel's its sum's
// high byte where it stands. Runs of weights 0 or 256 are copied, not computed:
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

// Eight pixels mixed; `weights` holds each pixel's weight (at most 256) in both 16-bit
// lanes of its 32 bits.
ORBEL_TRANSITION_AVX2 inline __m256i MixEight(__m256i a, __m256i b, __m256i weights) noexcept
{
    const __m256i evenBytes = _mm256_set1_epi16(0x00FF);
    const __m256i inverse = _mm256_sub_epi16(_mm256_set1_epi16(256), weights);
    const __m256i half = _mm256_set1_epi16(128);
    const __m256i even = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(a, evenBytes), inverse),
                                                           _mm256_mullo_epi16(_mm256_and_si256(b, evenBytes), weights)),
                                          half);
    const __m256i odd = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(a, 8), inverse),
                                                          _mm256_mullo_epi16(_mm256_srli_epi16(b, 8), weights)),
                                         half);
    return _mm256_or_si256(_mm256_srli_epi16(even, 8), _mm256_andnot_si256(evenBytes, odd));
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

// The eight clamped weights, each in both 16-bit lanes of its pixel's 32 bits.
ORBEL_TRANSITION_AVX2 inline __m256i SpreadWeights(__m128i weights) noexcept
{
    const __m256i wide = _mm256_cvtepu16_epi32(weights);
    return _mm256_or_si256(wide, _mm256_slli_epi32(wide, 16));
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
            Store(&out[4 * i], MixEight(Load(&a[4 * i]), Load(&b[4 * i]), SpreadWeights(w)));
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
        Store(&out[4 * i], MixEight(Load(&a[4 * i]), Load(&b[4 * i]), weights));
    MixRowUniformReference(a.subspan(4 * vectorPixels), b.subspan(4 * vectorPixels), w, out.subspan(4 * vectorPixels));
}

#endif
