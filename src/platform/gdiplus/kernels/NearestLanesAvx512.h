// The nearest sampler's lanes for AVX-512 kernels: sixteen 16.16 positions per register
// and the window pixels they take. For files compiled with AVX-512 (F, BW, VL) only.
// Positions of the lanes a mask selects must lie in the window, which FitsNarrowLanes lets
// 32-bit lanes address; the other lanes are neither read nor written.
#pragma once

#include "kernels/KernelTargets.h"
#include "kernels/TransformedRow.h"

#include <immintrin.h>

namespace OrbelGdiplus::Avx512 {

struct Lanes {
    __m512i oX;
    __m512i oY;
};

// Positions of pixels 0 .. 15 of a run starting at start, wrapped to 32 bits as the
// lanes hold them.
ORBEL_GDIPLUS_INLINE __m512i StartLane(std::uint64_t start, std::int64_t step) noexcept
{
    alignas(64) std::uint32_t lanes[16];
    for (int k = 0; k < 16; ++k)
        lanes[k] = static_cast<std::uint32_t>(start + static_cast<std::uint64_t>(step) * k);
    return _mm512_load_si512(lanes);
}

ORBEL_GDIPLUS_INLINE __m512i StepLanes(std::int64_t step) noexcept
{
    return _mm512_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(step) * 16)));
}

ORBEL_GDIPLUS_INLINE void Advance(Lanes& at, __m512i stepX, __m512i stepY) noexcept
{
    at.oX = _mm512_add_epi32(at.oX, stepX);
    at.oY = _mm512_add_epi32(at.oY, stepY);
}

// Window offsets y x pitch + x of sixteen positions (whole parts below 32768).
ORBEL_GDIPLUS_INLINE __m512i Offsets(const Lanes& at, int pitch) noexcept
{
    const __m512i pairs = _mm512_or_si512(_mm512_srli_epi32(at.oX, 16),
                                          _mm512_and_si512(at.oY, _mm512_set1_epi32(static_cast<int>(0xFFFF0000u))));
    return _mm512_madd_epi16(pairs, _mm512_set1_epi32((pitch << 16) | 1));
}

// The pixels of the lanes in `valid`, not premultiplied; the other lanes 0 (transparent).
// Loaded one by one, which is faster here than gathering them.
ORBEL_GDIPLUS_INLINE __m512i Nearest16(const TransformedRow& row, const Lanes& at, __mmask16 valid) noexcept
{
    alignas(64) int offsets[16];
    _mm512_store_si512(offsets, _mm512_maskz_mov_epi32(valid, Offsets(at, static_cast<int>(row.nWindowPitch))));
    const std::uint32_t* window = row.pWindow;
    const auto four = [window, &offsets](int k) {
        __m128i pixels = _mm_cvtsi32_si128(static_cast<int>(window[offsets[k]]));
        pixels = _mm_insert_epi32(pixels, static_cast<int>(window[offsets[k + 1]]), 1);
        pixels = _mm_insert_epi32(pixels, static_cast<int>(window[offsets[k + 2]]), 2);
        return _mm_insert_epi32(pixels, static_cast<int>(window[offsets[k + 3]]), 3);
    };
    const __m256i low = _mm256_inserti128_si256(_mm256_castsi128_si256(four(0)), four(4), 1);
    const __m256i high = _mm256_inserti128_si256(_mm256_castsi128_si256(four(8)), four(12), 1);
    return _mm512_maskz_mov_epi32(valid, _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1));
}

// The lanes of the first `count` pixels of a step (all sixteen for 16 or more).
ORBEL_GDIPLUS_INLINE __mmask16 FirstLanes(std::size_t count) noexcept
{
    return count >= 16 ? __mmask16{0xFFFF} : static_cast<__mmask16>((1u << count) - 1);
}

} // namespace OrbelGdiplus::Avx512
