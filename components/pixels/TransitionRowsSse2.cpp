// The mix and select kernels of TransitionRows.h with SSE2, four pixels per step, channels
// widened to 16 bits: a (256 - w) + b w + 128 is at most 65408 and fits an unsigned lane.
// Runs of weights 0 or 256 are copied, not computed: the formula gives those bytes anyway.
#include "TransitionRowsKernels.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

std::size_t Pixels(std::size_t bytes) noexcept { return bytes / 4; }

__m128i Load(const BYTE* p) noexcept { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void Store(BYTE* p, __m128i v) noexcept { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Two pixels of 16-bit lanes mixed by their weights, one weight in each pixel's four lanes.
__m128i MixTwo(__m128i a, __m128i b, __m128i weights) noexcept
{
    const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(256), weights);
    const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, inverse), _mm_mullo_epi16(b, weights)),
                                      _mm_set1_epi16(128));
    return _mm_srli_epi16(sum, 8);
}

// Four pixels mixed; weights holds the four weights in its low four 16-bit lanes, each
// at most 256.
__m128i MixFour(__m128i a, __m128i b, __m128i weights) noexcept
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i pairs = _mm_unpacklo_epi16(weights, weights); // w0 w0 w1 w1 w2 w2 w3 w3
    const __m128i low = MixTwo(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi32(pairs, pairs));
    const __m128i high = MixTwo(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi32(pairs, pairs));
    return _mm_packus_epi16(low, high);
}

// A copy in 64-byte steps, all loads of a step before its stores: the same bytes as
// memmove for rows that are the same or do not overlap, at one speed for every alignment.
void CopyBytes(BYTE* out, const BYTE* source, std::size_t bytes) noexcept
{
    std::size_t i = 0;
    for (; i + 64 <= bytes; i += 64) {
        const __m128i a = Load(source + i), b = Load(source + i + 16), c = Load(source + i + 32),
                      d = Load(source + i + 48);
        Store(out + i, a);
        Store(out + i + 16, b);
        Store(out + i + 32, c);
        Store(out + i + 48, d);
    }
    for (; i + 16 <= bytes; i += 16)
        Store(out + i, Load(source + i));
    for (; i < bytes; ++i)
        out[i] = source[i];
}

// What eight weights from `at` ask for: all 0, all 256, or a mix.
enum class Block { First, Second, Mixed };

Block Classify(const uint16_t* at, __m128i& clamped) noexcept
{
    const __m128i full = _mm_set1_epi16(256);
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    clamped = _mm_sub_epi16(w, _mm_subs_epu16(w, full)); // min(w, 256), unsigned
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(clamped, _mm_setzero_si128())) == 0xFFFF)
        return Block::First;
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(clamped, full)) == 0xFFFF)
        return Block::Second;
    return Block::Mixed;
}

} // namespace

void CopyRowSse2(std::span<const BYTE> source, std::span<BYTE> out) noexcept
{
    CopyBytes(out.data(), source.data(), std::min(source.size(), out.size()));
}

void MixRowSse2(std::span<const BYTE> a, std::span<const BYTE> b, std::span<const uint16_t> weights,
                std::span<BYTE> out) noexcept
{
    const std::size_t pixels = std::min({Pixels(a.size()), Pixels(b.size()), weights.size(), Pixels(out.size())});
    const std::size_t vectorPixels = pixels & ~std::size_t(7);
    std::size_t i = 0;
    while (i < vectorPixels) {
        __m128i w;
        const Block block = Classify(weights.data() + i, w);
        if (block == Block::Mixed) {
            Store(&out[4 * i], MixFour(Load(&a[4 * i]), Load(&b[4 * i]), w));
            Store(&out[4 * i + 16], MixFour(Load(&a[4 * i + 16]), Load(&b[4 * i + 16]), _mm_srli_si128(w, 8)));
            i += 8;
            continue;
        }
        // A run of whole blocks from one picture is copied in one go.
        std::size_t end = i + 8;
        __m128i unused;
        while (end < vectorPixels && Classify(weights.data() + end, unused) == block)
            end += 8;
        CopyBytes(&out[4 * i], &(block == Block::First ? a : b)[4 * i], 4 * (end - i));
        i = end;
    }
    MixRowReference(a.subspan(4 * vectorPixels), b.subspan(4 * vectorPixels), weights.subspan(vectorPixels),
                    out.subspan(4 * vectorPixels));
}

void MixRowUniformSse2(std::span<const BYTE> a, std::span<const BYTE> b, int32_t weight, std::span<BYTE> out) noexcept
{
    const std::size_t pixels = std::min({Pixels(a.size()), Pixels(b.size()), Pixels(out.size())});
    const int32_t w = std::clamp(weight, 0, 256);
    if (w == 0 || w == 256) {
        CopyBytes(out.data(), (w == 0 ? a : b).data(), 4 * pixels);
        return;
    }
    const std::size_t vectorPixels = pixels & ~std::size_t(3);
    const __m128i weights = _mm_set1_epi16(static_cast<short>(w));
    for (std::size_t i = 0; i < vectorPixels; i += 4)
        Store(&out[4 * i], MixFour(Load(&a[4 * i]), Load(&b[4 * i]), weights));
    MixRowUniformReference(a.subspan(4 * vectorPixels), b.subspan(4 * vectorPixels), w, out.subspan(4 * vectorPixels));
}

void SelectRowSse2(std::span<const BYTE> a, std::span<const BYTE> b, std::span<const BYTE> thresholds, int32_t level,
                   std::span<BYTE> out) noexcept
{
    const std::size_t pixels = std::min({Pixels(a.size()), Pixels(b.size()), thresholds.size(), Pixels(out.size())});
    if (level <= 0 || level >= 256) {
        CopyBytes(out.data(), (level <= 0 ? a : b).data(), 4 * pixels);
        return;
    }
    const std::size_t vectorPixels = pixels & ~std::size_t(15);
    const __m128i bound = _mm_set1_epi8(static_cast<char>(level));
    for (std::size_t i = 0; i < vectorPixels; i += 16) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(thresholds.data() + i));
        // t >= level, unsigned: those pixels keep the first picture.
        const __m128i keep = _mm_cmpeq_epi8(_mm_max_epu8(t, bound), t);
        const __m128i keep16[2] = {_mm_unpacklo_epi8(keep, keep), _mm_unpackhi_epi8(keep, keep)};
        for (int half = 0; half < 2; ++half) {
            const __m128i masks[2] = {_mm_unpacklo_epi16(keep16[half], keep16[half]),
                                      _mm_unpackhi_epi16(keep16[half], keep16[half])};
            for (int quarter = 0; quarter < 2; ++quarter) {
                const std::size_t at = 4 * (i + 8 * half + 4 * quarter);
                const __m128i m = masks[quarter];
                Store(&out[at], _mm_or_si128(_mm_and_si128(m, Load(&a[at])), _mm_andnot_si128(m, Load(&b[at]))));
            }
        }
    }
    SelectRowReference(a.subspan(4 * vectorPixels), b.subspan(4 * vectorPixels), thresholds.subspan(vectorPixels),
                       level, out.subspan(4 * vectorPixels));
}

#endif
