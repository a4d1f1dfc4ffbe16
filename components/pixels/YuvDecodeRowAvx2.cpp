// YuvDecodeRow.h with AVX2, thirty-two pixels per step: each 128-bit lane does what a step
// of the SSE2 kernel does for sixteen pixels (lane 0 pixels 0-15, lane 1 pixels 16-31),
// the same arithmetic; the pixels are put in order when stored. The last (at most 32)
// pixels take one more step over copies of their samples on the stack, the chroma row
// continued with its last sample, so that the step reads nothing past the row's samples.
#include "PixelKernels.h"

#if defined(ORBEL_HAVE_AVX2)

#include <immintrin.h>

#include <algorithm>
#include <cstring>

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

// One step of 32 pixels from y at i: chroma j = i / 2 .. j + 16 of the four rows.
ORBEL_KERNEL_INLINE ORBEL_AVX2 void Step32(const BYTE* y, const BYTE* uNear, const BYTE* uFar, const BYTE* vNear,
                                           const BYTE* vFar, BYTE* bgra, const Coefficients& c) noexcept
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i luma = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(y));
    const __m256i yLow = _mm256_slli_epi16(_mm256_unpacklo_epi8(luma, zero), 2);
    const __m256i yHigh = _mm256_slli_epi16(_mm256_unpackhi_epi8(luma, zero), 2);
    const Chroma32 u = Eighths(uNear, uFar);
    const Chroma32 v = Eighths(vNear, vFar);
    const Colours low = Decode8(yLow, u.m_oLow, v.m_oLow, c);
    const Colours high = Decode8(yHigh, u.m_oHigh, v.m_oHigh, c);
    Store32(bgra, _mm256_packus_epi16(low.m_oB, high.m_oB), _mm256_packus_epi16(low.m_oG, high.m_oG),
            _mm256_packus_epi16(low.m_oR, high.m_oR));
}

// count (1 .. 17) samples of row into the 17 of staged, the last repeated after them:
// an odd pixel over the last sample then takes that sample alone, as the row's end does.
ORBEL_KERNEL_INLINE void Stage(const BYTE* row, std::size_t count, BYTE (&staged)[17]) noexcept
{
    std::memcpy(staged, row, count);
    std::fill(staged + count, staged + 17, row[count - 1]);
}

} // namespace

ORBEL_AVX2 void YuvDecodeRowAvx2(const BYTE* y, const BYTE* uNear, const BYTE* uFar, const BYTE* vNear,
                                 const BYTE* vFar, std::size_t chromaCount, BYTE* bgra, std::size_t width,
                                 const YuvMatrix& m) noexcept
{
    const Coefficients c{Pair(m.m_nY, m.m_nBu), Pair(m.m_nY, m.m_nGu), Pair(0, m.m_nGv), Pair(m.m_nY, m.m_nRv),
                         _mm256_set1_epi32(m.m_nB0), _mm256_set1_epi32(m.m_nG0), _mm256_set1_epi32(m.m_nR0)};
    std::size_t i = 0;
    // A step reads chroma j .. j + 16.
    for (; i + 32 <= width && i / 2 + 17 <= chromaCount; i += 32) {
        const std::size_t j = i / 2;
        Step32(y + i, uNear + j, uFar + j, vNear + j, vFar + j, bgra + 4 * i, c);
    }
    if (i == width)
        return;
    // chromaCount >= (width + 1) / 2 ends the loop above within 32 pixels of the row's end.
    const std::size_t pixels = width - i, j = i / 2;
    const std::size_t samples = std::min<std::size_t>(std::min(chromaCount, width / 2 + 1) - j, 17);
    alignas(32) BYTE luma[32] = {};
    BYTE un[17], uf[17], vn[17], vf[17];
    alignas(32) BYTE out[4 * 32];
    std::memcpy(luma, y + i, pixels);
    Stage(uNear + j, samples, un);
    Stage(uFar + j, samples, uf);
    Stage(vNear + j, samples, vn);
    Stage(vFar + j, samples, vf);
    Step32(luma, un, uf, vn, vf, out, c);
    std::memcpy(bgra + 4 * i, out, 4 * pixels);
}

#endif
