// The mixes of TransitionRows.h with AVX-512 (F and BW), sixteen pixels per step:
// MixRowAvx2's arithmetic (two channel bytes mixed in each 16-bit lane, unwidened) in
// 512-bit registers, and its handling of runs of weights 0 or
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

// Sixteen pixels mixed; `weights` holds each pixel's weight (at most 256) in both 16-bit
// lanes of its 32 bits.
ORBEL_TRANSITION_AVX512 inline __m512i MixSixteen(__m512i a, __m512i b, __m512i weights) noexcept
{
    const __m512i evenBytes = _mm512_set1_epi16(0x00FF);
    const __m512i inverse = _mm512_sub_epi16(_mm512_set1_epi16(256), weights);
    const __m512i half = _mm512_set1_epi16(128);
    const __m512i even = _mm512_add_epi16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(a, evenBytes), inverse),
                                                           _mm512_mullo_epi16(_mm512_and_si512(b, evenBytes), weights)),
                                          half);
    const __m512i odd = _mm512_add_epi16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_srli_epi16(a, 8), inverse),
                                                          _mm512_mullo_epi16(_mm512_srli_epi16(b, 8), weights)),
                                         half);
    return _mm512_or_si512(_mm512_srli_epi16(even, 8), _mm512_andnot_si512(evenBytes, odd));
}

// What sixteen weights ask for: all 0, all 256, or a mix.
enum class Block { First, Second, Mixed };

// Classifies the sixteen weights at `at`, held to 256 into `clamped`.
ORBEL_TRANSITION_AVX512 inline Block Classify(const uint16_t* at, __m256i& clamped) noexcept
{
    const __m256i full = _mm256_set1_epi16(256);
    clamped = _mm256_min_epu16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), full);
    if (_mm256_testz_si256(clamped, clamped))
        return Block::First;
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi16(clamped, full)) == -1)
        return Block::Second;
    return Block::Mixed;
}

// The sixteen clamped weights, each in both 16-bit lanes of its pixel's 32 bits.
ORBEL_TRANSITION_AVX512 inline __m512i SpreadWeights(__m256i weights) noexcept
{
    const __m512i wide = _mm512_cvtepu16_epi32(weights);
    return _mm512_or_si512(wide, _mm512_slli_epi32(wide, 16));
}

} // namespace

ORBEL_TRANSITION_AVX512 void MixRowAvx512(std::span<const BYTE> a, std::span<const BYTE> b,
                                          std::span<const uint16_t> weights, std::span<BYTE> out) noexcept
{
    const std::size_t pixels = std::min({Pixels(a.size()), Pixels(b.size()), weights.size(), Pixels(out.size())});
    const std::size_t vectorPixels = pixels & ~std::size_t(15);
    std::size_t i = 0;
    while (i < vectorPixels) {
        __m256i w;
        const Block block = Classify(weights.data() + i, w);
        if (block == Block::Mixed) {
            Store(&out[4 * i], MixSixteen(Load(&a[4 * i]), Load(&b[4 * i]), SpreadWeights(w)));
            i += 16;
            continue;
        }
        // A run of whole blocks from one picture is copied in one go.
        std::size_t end = i + 16;
        __m256i unused;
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
        Store(&out[4 * i], MixSixteen(Load(&a[4 * i]), Load(&b[4 * i]), weights));
    MixRowUniformAvx2(a.subspan(4 * vectorPixels), b.subspan(4 * vectorPixels), w, out.subspan(4 * vectorPixels));
}

#endif
