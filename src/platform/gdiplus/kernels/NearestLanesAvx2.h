// The nearest sampler's lanes for AVX2 kernels: eight 16.16 positions per register and
// the window pixels they take. For files compiled with AVX2 only. Positions must lie in
// the window, which FitsNarrowLanes lets 32-bit lanes address.
#pragma once

#include "kernels/KernelTargets.h"
#include "kernels/TransformedRow.h"

#include <immintrin.h>

namespace OrbelGdiplus::Avx2 {

struct Lanes {
    __m256i oX;
    __m256i oY;
};

ORBEL_GDIPLUS_INLINE __m256i StartLane(std::uint64_t start, std::int64_t step) noexcept
{
    alignas(32) std::uint32_t lanes[8];
    for (int k = 0; k < 8; ++k)
        lanes[k] = static_cast<std::uint32_t>(start + static_cast<std::uint64_t>(step) * k);
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
}

ORBEL_GDIPLUS_INLINE __m256i StepLanes(std::int64_t step) noexcept
{
    return _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(step) * 8)));
}

// Window offsets y x pitch + x of eight positions.
ORBEL_GDIPLUS_INLINE __m256i Offsets(const Lanes& at, int pitch) noexcept
{
    const __m256i pairs = _mm256_or_si256(_mm256_srli_epi32(at.oX, 16),
                                          _mm256_and_si256(at.oY, _mm256_set1_epi32(static_cast<int>(0xFFFF0000u))));
    return _mm256_madd_epi16(pairs, _mm256_set1_epi32((pitch << 16) | 1));
}

// The eight pixels taken one by one, which is faster here than gathering them; not
// premultiplied.
ORBEL_GDIPLUS_INLINE __m256i Nearest8(const TransformedRow& row, const Lanes& at) noexcept
{
    alignas(32) int offsets[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(offsets), Offsets(at, static_cast<int>(row.nWindowPitch)));
    const std::uint32_t* window = row.pWindow;
    const auto four = [window, &offsets](int k) {
        __m128i pixels = _mm_cvtsi32_si128(static_cast<int>(window[offsets[k]]));
        pixels = _mm_insert_epi32(pixels, static_cast<int>(window[offsets[k + 1]]), 1);
        pixels = _mm_insert_epi32(pixels, static_cast<int>(window[offsets[k + 2]]), 2);
        return _mm_insert_epi32(pixels, static_cast<int>(window[offsets[k + 3]]), 3);
    };
    return _mm256_inserti128_si256(_mm256_castsi128_si256(four(0)), four(4), 1);
}

} // namespace OrbelGdiplus::Avx2
