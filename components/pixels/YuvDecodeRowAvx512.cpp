// YuvDecodeRow.h with AVX-512 (F and BW), sixty-four pixels per step: each 128-bit lane k
// does what a step of the SSE2 kernel does for the sixteen pixels 16k .. 16k + 15, the
// same arithmetic as the AVX2 kernel; the pixels are put in order when stored. The row's
// last pixels take one more step under lane masks, the chroma rows continued with their
// last sample, so that nothing past the row's samples is read or written.
#include "PixelKernels.h"

#if defined(ORBEL_HAVE_AVX512)

#include <immintrin.h>

#include <algorithm>

namespace {

ORBEL_KERNEL_INLINE ORBEL_AVX512 __m512i Pair(std::int32_t first, std::int32_t second) noexcept
{
    return _mm512_set1_epi32(static_cast<std::int32_t>((static_cast<std::uint32_t>(second) << 16) |
                                                       (static_cast<std::uint32_t>(first) & 0xFFFFu)));
}

// Thirty-two chroma samples in quarter levels: lane k samples 8k .. 8k + 7.
ORBEL_KERNEL_INLINE ORBEL_AVX512 __m512i Quarters(__m256i nearSamples, __m256i farSamples) noexcept
{
    const __m512i n = _mm512_cvtepu8_epi16(nearSamples);
    const __m512i f = _mm512_cvtepu8_epi16(farSamples);
    return _mm512_add_epi16(_mm512_add_epi16(_mm512_slli_epi16(n, 1), n), f);
}

ORBEL_KERNEL_INLINE ORBEL_AVX512 __m256i Load32(const BYTE* p) noexcept
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Thirty-two samples of row from first on where first + i < count, then row[count - 1]
// repeated; reads only row[first .. count).
ORBEL_KERNEL_INLINE ORBEL_AVX512 __m256i Load32Clamped(const BYTE* row, std::size_t first, std::size_t count) noexcept
{
    const std::size_t valid = count > first ? count - first : 0;
    const __mmask32 lanes = valid >= 32 ? ~__mmask32{0} : static_cast<__mmask32>((1u << valid) - 1u);
    const __m256i last = _mm256_set1_epi8(static_cast<char>(row[count - 1]));
    return _mm256_mask_loadu_epi8(last, lanes, row + first);
}

struct Chroma64 {
    __m512i m_oLow, m_oHigh; // per lane k: pixels 16k + 0 .. 7, and 16k + 8 .. 15
};

// Chroma of 64 pixels from the samples j .. j + 31 (here) and j + 1 .. j + 32 (next).
ORBEL_KERNEL_INLINE ORBEL_AVX512 Chroma64 Eighths(__m256i nearHere, __m256i farHere, __m256i nearNext,
                                                  __m256i farNext) noexcept
{
    const __m512i here = Quarters(nearHere, farHere);
    const __m512i next = Quarters(nearNext, farNext);
    const __m512i even = _mm512_add_epi16(here, here);
    const __m512i odd = _mm512_add_epi16(here, next);
    return {_mm512_unpacklo_epi16(even, odd), _mm512_unpackhi_epi16(even, odd)};
}

ORBEL_KERNEL_INLINE ORBEL_AVX512 Chroma64 Eighths(const BYTE* nearRow, const BYTE* farRow) noexcept
{
    return Eighths(Load32(nearRow), Load32(farRow), Load32(nearRow + 1), Load32(farRow + 1));
}

// The same over the count (>= 1) samples of the rows, as the row's end has them: an odd
// pixel over the last sample takes that sample alone.
ORBEL_KERNEL_INLINE ORBEL_AVX512 Chroma64 EighthsClamped(const BYTE* nearRow, const BYTE* farRow,
                                                         std::size_t count) noexcept
{
    return Eighths(Load32Clamped(nearRow, 0, count), Load32Clamped(farRow, 0, count),
                   Load32Clamped(nearRow, 1, count), Load32Clamped(farRow, 1, count));
}

struct Coefficients {
    __m512i m_oB, m_oGu, m_oGv, m_oR;
    __m512i m_oB0, m_oG0, m_oR0;
};

struct Colours {
    __m512i m_oB, m_oG, m_oR;
};

ORBEL_KERNEL_INLINE ORBEL_AVX512 Colours Decode4(__m512i yu, __m512i yv, const Coefficients& c) noexcept
{
    const __m512i b = _mm512_add_epi32(_mm512_madd_epi16(yu, c.m_oB), c.m_oB0);
    const __m512i g = _mm512_add_epi32(_mm512_add_epi32(_mm512_madd_epi16(yu, c.m_oGu), _mm512_madd_epi16(yv, c.m_oGv)),
                                       c.m_oG0);
    const __m512i r = _mm512_add_epi32(_mm512_madd_epi16(yv, c.m_oR), c.m_oR0);
    return {_mm512_srai_epi32(b, 16), _mm512_srai_epi32(g, 16), _mm512_srai_epi32(r, 16)};
}

ORBEL_KERNEL_INLINE ORBEL_AVX512 Colours Decode8(__m512i y4, __m512i u8, __m512i v8, const Coefficients& c) noexcept
{
    const Colours low = Decode4(_mm512_unpacklo_epi16(y4, u8), _mm512_unpacklo_epi16(y4, v8), c);
    const Colours high = Decode4(_mm512_unpackhi_epi16(y4, u8), _mm512_unpackhi_epi16(y4, v8), c);
    return {_mm512_packs_epi32(low.m_oB, high.m_oB), _mm512_packs_epi32(low.m_oG, high.m_oG),
            _mm512_packs_epi32(low.m_oR, high.m_oR)};
}

// b, g, r: bytes of pixels 16k .. 16k + 15 in lane k; the first pixels (at most 64) of
// them are stored.
ORBEL_KERNEL_INLINE ORBEL_AVX512 void Store64(BYTE* bgra, __m512i b, __m512i g, __m512i r, std::size_t pixels) noexcept
{
    const __m512i a = _mm512_set1_epi8(static_cast<char>(0xFF));
    const __m512i bgLow = _mm512_unpacklo_epi8(b, g), bgHigh = _mm512_unpackhi_epi8(b, g);
    const __m512i raLow = _mm512_unpacklo_epi8(r, a), raHigh = _mm512_unpackhi_epi8(r, a);
    // Lane k of p0 .. p3: pixels 16k + 0 .. 3, 4 .. 7, 8 .. 11, 12 .. 15.
    const __m512i p0 = _mm512_unpacklo_epi16(bgLow, raLow), p1 = _mm512_unpackhi_epi16(bgLow, raLow);
    const __m512i p2 = _mm512_unpacklo_epi16(bgHigh, raHigh), p3 = _mm512_unpackhi_epi16(bgHigh, raHigh);
    // A 4 x 4 transpose of lanes: store n takes lane n of p0, p1, p2 and p3.
    const __m512i t0 = _mm512_shuffle_i64x2(p0, p1, 0x44), t1 = _mm512_shuffle_i64x2(p2, p3, 0x44);
    const __m512i t2 = _mm512_shuffle_i64x2(p0, p1, 0xEE), t3 = _mm512_shuffle_i64x2(p2, p3, 0xEE);
    const __m512i out[4] = {_mm512_shuffle_i64x2(t0, t1, 0x88), _mm512_shuffle_i64x2(t0, t1, 0xDD),
                            _mm512_shuffle_i64x2(t2, t3, 0x88), _mm512_shuffle_i64x2(t2, t3, 0xDD)};
    for (std::size_t n = 0; n < 4; ++n) {
        const std::size_t first = 16 * n;
        if (pixels >= first + 16) {
            _mm512_storeu_si512(bgra + 4 * first, out[n]);
        } else if (pixels > first) {
            const __mmask16 lanes = static_cast<__mmask16>((1u << (pixels - first)) - 1u);
            _mm512_mask_storeu_epi32(bgra + 4 * first, lanes, out[n]);
        }
    }
}

// 64 pixels (the first pixels of them stored) from luma and chroma.
ORBEL_KERNEL_INLINE ORBEL_AVX512 void Step64(__m512i luma, const Chroma64& u, const Chroma64& v, BYTE* bgra,
                                             std::size_t pixels, const Coefficients& c) noexcept
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i yLow = _mm512_slli_epi16(_mm512_unpacklo_epi8(luma, zero), 2);
    const __m512i yHigh = _mm512_slli_epi16(_mm512_unpackhi_epi8(luma, zero), 2);
    const Colours low = Decode8(yLow, u.m_oLow, v.m_oLow, c);
    const Colours high = Decode8(yHigh, u.m_oHigh, v.m_oHigh, c);
    Store64(bgra, _mm512_packus_epi16(low.m_oB, high.m_oB), _mm512_packus_epi16(low.m_oG, high.m_oG),
            _mm512_packus_epi16(low.m_oR, high.m_oR), pixels);
}

} // namespace

ORBEL_AVX512 void YuvDecodeRowAvx512(const BYTE* y, const BYTE* uNear, const BYTE* uFar, const BYTE* vNear,
                                     const BYTE* vFar, std::size_t chromaCount, BYTE* bgra, std::size_t width,
                                     const YuvMatrix& m) noexcept
{
    const Coefficients c{Pair(m.m_nY, m.m_nBu), Pair(m.m_nY, m.m_nGu), Pair(0, m.m_nGv), Pair(m.m_nY, m.m_nRv),
                         _mm512_set1_epi32(m.m_nB0), _mm512_set1_epi32(m.m_nG0), _mm512_set1_epi32(m.m_nR0)};
    std::size_t i = 0;
    // A step reads chroma j .. j + 32.
    for (; i + 64 <= width && i / 2 + 33 <= chromaCount; i += 64) {
        const std::size_t j = i / 2;
        Step64(_mm512_loadu_si512(y + i), Eighths(uNear + j, uFar + j), Eighths(vNear + j, vFar + j), bgra + 4 * i,
               64, c);
    }
    // chromaCount >= (width + 1) / 2 ends the loop above within 64 pixels of the row's end;
    // the rest takes one step under lane masks, over the samples the row's end reads.
    for (; i < width; i += 64) {
        const std::size_t j = i / 2, pixels = std::min<std::size_t>(width - i, 64);
        const std::size_t samples = std::min(chromaCount, width / 2 + 1) - j;
        const __mmask64 lanes = pixels == 64 ? ~__mmask64{0} : (__mmask64{1} << pixels) - 1;
        Step64(_mm512_maskz_loadu_epi8(lanes, y + i), EighthsClamped(uNear + j, uFar + j, samples),
               EighthsClamped(vNear + j, vFar + j, samples), bgra + 4 * i, pixels, c);
    }
}

#endif
