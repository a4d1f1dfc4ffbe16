// The forward blur of TransitionRows.h with SSE2: the reference's running window, its four
// channel sums in the 32-bit lanes of one register, and each mean's division done as a
// multiplication by a reciprocal rounded up. With c the pixel count, x < 256 c the rounded
// sum (sum + c / 2), L the least with 2^L >= c, k = 2 L + 9 and m = ceil(2^k / c):
// x m / 2^k exceeds x / c by less than x / 2^k < 1 / c, too little to reach the next
// whole number, so (x m) >> k is x / c exactly; m < 2^(L + 10) <= 2^31 and x m fits 64 bits.
#include "TransitionRowsKernels.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace {

std::size_t Pixels(std::size_t bytes) noexcept { return bytes / 4; }

// The reciprocal of a pixel count 1 ... 2^21, as the multiplier in both 64-bit halves and
// the shift.
struct Reciprocal {
    __m128i m_vMultiplier;
    __m128i m_vShift;
};

Reciprocal ReciprocalOf(uint32_t count) noexcept
{
    const int shift = 2 * std::bit_width(count - 1) + 9;
    const uint64_t multiplier = ((uint64_t(1) << shift) + count - 1) / count;
    return {_mm_set1_epi64x(static_cast<long long>(multiplier)), _mm_cvtsi32_si128(shift)};
}

__m128i LoadPixel(const BYTE* p) noexcept
{
    int32_t bytes;
    std::memcpy(&bytes, p, 4);
    const __m128i zero = _mm_setzero_si128();
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero), zero);
}

// The four rounded means (sums + count / 2) / count, as the bytes of one pixel.
void StoreMeans(__m128i sums, uint32_t count, const Reciprocal& reciprocal, BYTE* out) noexcept
{
    const __m128i rounded = _mm_add_epi32(sums, _mm_set1_epi32(static_cast<int>(count / 2)));
    const __m128i even = _mm_srl_epi64(_mm_mul_epu32(rounded, reciprocal.m_vMultiplier), reciprocal.m_vShift);
    const __m128i odd =
        _mm_srl_epi64(_mm_mul_epu32(_mm_srli_epi64(rounded, 32), reciprocal.m_vMultiplier), reciprocal.m_vShift);
    const __m128i means = _mm_or_si128(even, _mm_slli_epi64(odd, 32));
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(means, means), _mm_setzero_si128());
    const int32_t pixel = _mm_cvtsi128_si32(bytes);
    std::memcpy(out, &pixel, 4);
}

} // namespace

void ForwardBlurRowSse2(std::span<const BYTE> source, int32_t length, std::span<BYTE> out) noexcept
{
    const std::size_t pixels = std::min(Pixels(source.size()), Pixels(out.size()));
    if (pixels == 0 || length <= 0) {
        ForwardBlurRowReference(source, length, out);
        return;
    }
    const std::size_t reach = static_cast<std::size_t>(std::min(length, kMaxBlurRadius));
    const uint32_t full = static_cast<uint32_t>(reach + 1);
    const Reciprocal fullReciprocal = ReciprocalOf(full);
    // The window of pixel x is [x, end), end = min(x + reach + 1, pixels); walked from the
    // right end so that it only grows by one pixel and drops at most one. Each lane's sum
    // is at most 255 (2^20 + 1).
    __m128i sums = _mm_setzero_si128();
    std::size_t end = pixels;
    for (std::size_t next = pixels; next > 0; --next) {
        const std::size_t x = next - 1;
        sums = _mm_add_epi32(sums, LoadPixel(&source[4 * x]));
        if (end - x > reach + 1)
            sums = _mm_sub_epi32(sums, LoadPixel(&source[4 * --end]));
        const uint32_t count = static_cast<uint32_t>(end - x);
        StoreMeans(sums, count, count == full ? fullReciprocal : ReciprocalOf(count), &out[4 * x]);
    }
}

#endif
