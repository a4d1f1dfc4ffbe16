// YuvDecodeRow.h with AVX2, thirty-two pixels per step: each 128-bit lane does what a step
// of the SSE2 kernel does for sixteen pixels (lane 0 pixels 0-15, lane 1 pixels 16-31),
// the same arithmetic; the pixels are put in order when stored.
#include "PixelKernels.h"

#if defined(ORBEL_HAVE_AVX2)

#include <immintrin.h>

namespace {

ORBEL_KERNEL_INLINE ORBEL_AVX2 __m256i Pair(std::int32_t first, std::int32_t second) noexcept
{
    return _mm256_set1_epi32(static_cast<std::int32_t>((static_cast<std::uint32_t>(second) << 16) |
                                                       (static_cast<std::uint32_t>(first) & 0xFFFFu)));
}

// Sixteen chroma samples from j in quarter levels: lane 0 samples 0-7, lane 1 samples 8-15.
ORBEL_KERNEL_INLINE ORBEL_AVX2 __m256i Quarters(const BYTE* nearRow, const BYTE* farRow) noexcept
{
    const __m256i n = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(nearRow)));
    const __m256i f = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(farRow)));
    return _mm256_add_epi16(_mm256_add_epi16(_mm256_slli_epi16(n, 1), n), f);
}

struct Chroma32 {
    __m256i m_oLow, m_oHigh; // pixels 0-7 | 16-23, and 8-15 | 24-31
};

ORBEL_KERNEL_INLINE ORBEL_AVX2 Chroma32 Eighths(const BYTE* nearRow, const BYTE* farRow) noexcept
{
    const __m256i here = Quarters(nearRow, farRow);
    const __m256i next = Quarters(nearRow + 1, farRow + 1);
    const __m256i even = _mm256_add_epi16(here, here);
    const __m256i odd = _mm256_add_epi16(here, next);
    return {_mm256_unpacklo_epi16(even, odd), _mm256_unpackhi_epi16(even, odd)};
}

struct Coefficients {
    __m256i m_oB, m_oGu, m_oGv, m_oR;
    __m256i m_oB0, m_oG0, m_oR0;
};

struct Colours {
    __m256i m_oB, m_oG, m_oR;
};

ORBEL_KERNEL_INLINE ORBEL_AVX2 Colours Decode4(__m256i yu, __m256i yv, const Coefficients& c) noexcept
{
    const __m256i b = _mm256_add_epi32(_mm256_madd_epi16(yu, c.m_oB), c.m_oB0);
    const __m256i g = _mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(yu, c.m_oGu), _mm256_madd_epi16(yv, c.m_oGv)),
                                       c.m_oG0);
    const __m256i r = _mm256_add_epi32(_mm256_madd_epi16(yv, c.m_oR), c.m_oR0);
    return {_mm256_srai_epi32(b, 16), _mm256_srai_epi32(g, 16), _mm256_srai_epi32(r, 16)};
}

ORBEL_KERNEL_INLINE ORBEL_AVX2 Colours Decode8(__m256i y4, __m256i u8, __m256i v8, const Coefficients& c) noexcept
{
    const Colours low = Decode4(_mm256_unpacklo_epi16(y4, u8), _mm256_unpacklo_epi16(y4, v8), c);
    const Colours high = Decode4(_mm256_unpackhi_epi16(y4, u8), _mm256_unpackhi_epi16(y4, v8), c);
    return {_mm256_packs_epi32(low.m_oB, high.m_oB), _mm256_packs_epi32(low.m_oG, high.m_oG),
            _mm256_packs_epi32(low.m_oR, high.m_oR)};
}

// b, g, r: bytes of pixels 0-15 in lane 0 and 16-31 in lane 1.
ORBEL_KERNEL_INLINE ORBEL_AVX2 void Store32(BYTE* bgra, __m256i b, __m256i g, __m256i r) noexcept
{
    const __m256i a = _mm256_set1_epi8(static_cast<char>(0xFF));
    const __m256i bgLow = _mm256_unpacklo_epi8(b, g), bgHigh = _mm256_unpackhi_epi8(b, g);
    const __m256i raLow = _mm256_unpacklo_epi8(r, a), raHigh = _mm256_unpackhi_epi8(r, a);
    const __m256i p0 = _mm256_unpacklo_epi16(bgLow, raLow), p1 = _mm256_unpackhi_epi16(bgLow, raLow);
    const __m256i p2 = _mm256_unpacklo_epi16(bgHigh, raHigh), p3 = _mm256_unpackhi_epi16(bgHigh, raHigh);
    __m256i* out = reinterpret_cast<__m256i*>(bgra);
    _mm256_storeu_si256(out + 0, _mm256_permute2x128_si256(p0, p1, 0x20));
    _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(p2, p3, 0x20));
    _mm256_storeu_si256(out + 2, _mm256_permute2x128_si256(p0, p1, 0x31));
    _mm256_storeu_si256(out + 3, _mm256_permute2x128_si256(p2, p3, 0x31));
}

} // namespace

ORBEL_AVX2 void YuvDecodeRowAvx2(const BYTE* y, const BYTE* uNear, const BYTE* uFar, const BYTE* vNear,
                                 const BYTE* vFar, std::size_t chromaCount, BYTE* bgra, std::size_t width,
                                 const YuvMatrix& m) noexcept
{
    const Coefficients c{Pair(m.m_nY, m.m_nBu), Pair(m.m_nY, m.m_nGu), Pair(0, m.m_nGv), Pair(m.m_nY, m.m_nRv),
                         _mm256_set1_epi32(m.m_nB0), _mm256_set1_epi32(m.m_nG0), _mm256_set1_epi32(m.m_nR0)};
    const __m256i zero = _mm256_setzero_si256();
    std::size_t i = 0;
    // A step reads chroma j .. j + 16.
    for (; i + 32 <= width && i / 2 + 17 <= chromaCount; i += 32) {
        const std::size_t j = i / 2;
        const __m256i luma = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(y + i));
        const __m256i yLow = _mm256_slli_epi16(_mm256_unpacklo_epi8(luma, zero), 2);
        const __m256i yHigh = _mm256_slli_epi16(_mm256_unpackhi_epi8(luma, zero), 2);
        const Chroma32 u = Eighths(uNear + j, uFar + j);
        const Chroma32 v = Eighths(vNear + j, vFar + j);
        const Colours low = Decode8(yLow, u.m_oLow, v.m_oLow, c);
        const Colours high = Decode8(yHigh, u.m_oHigh, v.m_oHigh, c);
        Store32(bgra + 4 * i, _mm256_packus_epi16(low.m_oB, high.m_oB), _mm256_packus_epi16(low.m_oG, high.m_oG),
                _mm256_packus_epi16(low.m_oR, high.m_oR));
    }
    const std::size_t j = i / 2;
    YuvDecodeRowSse2(y + i, uNear + j, uFar + j, vNear + j, vFar + j, chromaCount - j, bgra + 4 * i, width - i, m);
}

#endif
