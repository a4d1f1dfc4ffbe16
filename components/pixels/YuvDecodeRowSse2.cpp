// YuvDecodeRow.h with SSE2, sixteen pixels per step: chroma is widened to 16 bits and
// interpolated exactly, each colour is one or two 16 x 16 -> 32-bit multiply-adds of
// (luma, chroma) pairs, as the reference computes it.
#include "PixelKernels.h"

#if defined(ORBEL_HAVE_SSE2)

#include <emmintrin.h>

#include <cstring>

namespace {

// A coefficient pair for _mm_madd_epi16 over (first, second) 16-bit lanes.
ORBEL_KERNEL_INLINE __m128i Pair(std::int32_t first, std::int32_t second) noexcept
{
    return _mm_set1_epi32(static_cast<std::int32_t>((static_cast<std::uint32_t>(second) << 16) |
                                                    (static_cast<std::uint32_t>(first) & 0xFFFFu)));
}

// Eight chroma samples from j in quarter levels (3 near + far), as 16-bit lanes.
ORBEL_KERNEL_INLINE __m128i Quarters(const BYTE* nearRow, const BYTE* farRow) noexcept
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i n = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(nearRow)), zero);
    const __m128i f = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(farRow)), zero);
    return _mm_add_epi16(_mm_add_epi16(_mm_slli_epi16(n, 1), n), f);
}

// Chroma of sixteen pixels in eighths: low and high halves.
struct Chroma16 {
    __m128i m_oLow, m_oHigh;
};

ORBEL_KERNEL_INLINE Chroma16 Eighths(const BYTE* nearRow, const BYTE* farRow) noexcept
{
    const __m128i here = Quarters(nearRow, farRow);
    const __m128i next = Quarters(nearRow + 1, farRow + 1);
    const __m128i even = _mm_add_epi16(here, here);
    const __m128i odd = _mm_add_epi16(here, next);
    return {_mm_unpacklo_epi16(even, odd), _mm_unpackhi_epi16(even, odd)};
}

struct Coefficients {
    __m128i m_oB, m_oGu, m_oGv, m_oR;
    __m128i m_oB0, m_oG0, m_oR0;
};

// Four pixels from their (Y4, U8) and (Y4, V8) pairs; colour channel c in lane c.
struct Colours4 {
    __m128i m_oB, m_oG, m_oR;
};

ORBEL_KERNEL_INLINE Colours4 Decode4(__m128i yu, __m128i yv, const Coefficients& c) noexcept
{
    const __m128i b = _mm_add_epi32(_mm_madd_epi16(yu, c.m_oB), c.m_oB0);
    const __m128i g = _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(yu, c.m_oGu), _mm_madd_epi16(yv, c.m_oGv)), c.m_oG0);
    const __m128i r = _mm_add_epi32(_mm_madd_epi16(yv, c.m_oR), c.m_oR0);
    return {_mm_srai_epi32(b, 16), _mm_srai_epi32(g, 16), _mm_srai_epi32(r, 16)};
}

// Eight pixels as 16-bit lanes per colour.
ORBEL_KERNEL_INLINE Colours4 Decode8(__m128i y4, __m128i u8, __m128i v8, const Coefficients& c) noexcept
{
    const Colours4 low = Decode4(_mm_unpacklo_epi16(y4, u8), _mm_unpacklo_epi16(y4, v8), c);
    const Colours4 high = Decode4(_mm_unpackhi_epi16(y4, u8), _mm_unpackhi_epi16(y4, v8), c);
    return {_mm_packs_epi32(low.m_oB, high.m_oB), _mm_packs_epi32(low.m_oG, high.m_oG),
            _mm_packs_epi32(low.m_oR, high.m_oR)};
}

ORBEL_KERNEL_INLINE void Store16(BYTE* bgra, __m128i b, __m128i g, __m128i r) noexcept
{
    const __m128i a = _mm_set1_epi8(static_cast<char>(0xFF));
    const __m128i bgLow = _mm_unpacklo_epi8(b, g), bgHigh = _mm_unpackhi_epi8(b, g);
    const __m128i raLow = _mm_unpacklo_epi8(r, a), raHigh = _mm_unpackhi_epi8(r, a);
    __m128i* out = reinterpret_cast<__m128i*>(bgra);
    _mm_storeu_si128(out + 0, _mm_unpacklo_epi16(bgLow, raLow));
    _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(bgLow, raLow));
    _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(bgHigh, raHigh));
    _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(bgHigh, raHigh));
}

// Sixteen pixels from j = 0 of the rows given; reads chroma 0 .. 8.
ORBEL_KERNEL_INLINE void Decode16(const BYTE* y, const BYTE* uNear, const BYTE* uFar, const BYTE* vNear,
                                  const BYTE* vFar, BYTE* bgra, const Coefficients& c) noexcept
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i luma = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y));
    const __m128i yLow = _mm_slli_epi16(_mm_unpacklo_epi8(luma, zero), 2);
    const __m128i yHigh = _mm_slli_epi16(_mm_unpackhi_epi8(luma, zero), 2);
    const Chroma16 u = Eighths(uNear, uFar);
    const Chroma16 v = Eighths(vNear, vFar);
    const Colours4 low = Decode8(yLow, u.m_oLow, v.m_oLow, c);
    const Colours4 high = Decode8(yHigh, u.m_oHigh, v.m_oHigh, c);
    Store16(bgra, _mm_packus_epi16(low.m_oB, high.m_oB), _mm_packus_epi16(low.m_oG, high.m_oG),
            _mm_packus_epi16(low.m_oR, high.m_oR));
}

// The last pixels (at most sixteen) through copies padded to a whole step: chroma past
// the last sample repeats it, which is what the reference does for a last odd pixel.
void DecodeTail(const BYTE* y, const BYTE* uNear, const BYTE* uFar, const BYTE* vNear, const BYTE* vFar,
                std::size_t chromaCount, BYTE* bgra, std::size_t width, const Coefficients& c) noexcept
{
    BYTE luma[16] = {};
    BYTE chroma[4][9];
    const BYTE* rows[4] = {uNear, uFar, vNear, vFar};
    std::memcpy(luma, y, width);
    const std::size_t available = chromaCount < 9 ? chromaCount : 9;
    for (int r = 0; r < 4; ++r)
        for (std::size_t k = 0; k < 9; ++k)
            chroma[r][k] = rows[r][k < available ? k : available - 1];
    BYTE out[64];
    Decode16(luma, chroma[0], chroma[1], chroma[2], chroma[3], out, c);
    std::memcpy(bgra, out, 4 * width);
}

} // namespace

void YuvDecodeRowSse2(const BYTE* y, const BYTE* uNear, const BYTE* uFar, const BYTE* vNear, const BYTE* vFar,
                      std::size_t chromaCount, BYTE* bgra, std::size_t width, const YuvMatrix& m) noexcept
{
    const Coefficients c{Pair(m.m_nY, m.m_nBu), Pair(m.m_nY, m.m_nGu), Pair(0, m.m_nGv), Pair(m.m_nY, m.m_nRv),
                         _mm_set1_epi32(m.m_nB0), _mm_set1_epi32(m.m_nG0), _mm_set1_epi32(m.m_nR0)};
    std::size_t i = 0;
    // A step reads chroma j .. j + 8; it stops at most sixteen pixels before the end.
    for (; i + 16 <= width && i / 2 + 9 <= chromaCount; i += 16) {
        const std::size_t j = i / 2;
        Decode16(y + i, uNear + j, uFar + j, vNear + j, vFar + j, bgra + 4 * i, c);
    }
    if (i < width) {
        const std::size_t j = i / 2;
        DecodeTail(y + i, uNear + j, uFar + j, vNear + j, vFar + j, chromaCount - j, bgra + 4 * i, width - i, c);
    }
}

#endif
