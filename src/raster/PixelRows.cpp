#include "raster/PixelRows.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Pixels are read as 32-bit words, alpha in the top byte on these little-endian targets;
// the loops are left to the compiler to vectorise, but for the two on the per-frame path,
// which SSE2 (every target's baseline) does four pixels at a time.
static_assert(std::endian::native == std::endian::little, "alpha is the top byte of a pixel word");

namespace {

uint32_t Load(const uint8_t* p) noexcept
{
    uint32_t x;
    std::memcpy(&x, p, 4);
    return x;
}

void Store(uint8_t* p, uint32_t x) noexcept
{
    std::memcpy(p, &x, 4);
}

} // namespace

void SetCappedAlphaRow(uint8_t* pPixels, const uint8_t* pMask, uint8_t nLevel, size_t nCount) noexcept
{
    for (size_t i = 0; i < nCount; ++i) {
        const uint8_t a = pMask[i] < nLevel ? pMask[i] : nLevel;
        Store(pPixels + 4 * i, (Load(pPixels + 4 * i) & 0x00FFFFFFu) | uint32_t{a} << 24);
    }
}

void CapAlphaRow(uint8_t* pPixels, uint8_t nLevel, size_t nCount) noexcept
{
    const uint32_t nCap = uint32_t{nLevel} << 24;
    size_t i = 0;
#if defined(__SSE2__)
    // The colour bytes are at most 255 already: a bytewise minimum caps the alpha alone.
    const __m128i oCap = _mm_set1_epi32(static_cast<int>(nCap | 0x00FFFFFFu));
    for (; i + 4 <= nCount; i += 4) {
        auto* p = reinterpret_cast<__m128i*>(pPixels + 4 * i);
        _mm_storeu_si128(p, _mm_min_epu8(_mm_loadu_si128(p), oCap));
    }
#endif
    for (; i < nCount; ++i) {
        const uint32_t x = Load(pPixels + 4 * i);
        const uint32_t a = x & 0xFF000000u;
        Store(pPixels + 4 * i, (x & 0x00FFFFFFu) | (a > nCap ? nCap : a));
    }
}

void MakeOpaqueRow(uint8_t* pPixels, size_t nCount) noexcept
{
    for (size_t i = 0; i < nCount; ++i)
        Store(pPixels + 4 * i, Load(pPixels + 4 * i) | 0xFF000000u);
}

void ExtractAlphaRow(const uint8_t* pPixels, uint8_t* pMask, size_t nCount) noexcept
{
    for (size_t i = 0; i < nCount; ++i)
        pMask[i] = static_cast<uint8_t>(Load(pPixels + 4 * i) >> 24);
}

bool CopyRowTellingOpaque(const uint8_t* pFrom, uint8_t* pTo, size_t nCount) noexcept
{
    uint32_t nAll = 0xFFFFFFFFu;
    size_t i = 0;
#if defined(__SSE2__)
    __m128i oAll = _mm_set1_epi32(-1);
    for (; i + 4 <= nCount; i += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pFrom + 4 * i));
        oAll = _mm_and_si128(oAll, x);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pTo + 4 * i), x);
    }
    const __m128i oAlpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(oAll, oAlpha), oAlpha)) != 0xFFFF)
        nAll = 0;
#endif
    for (; i < nCount; ++i) {
        const uint32_t x = Load(pFrom + 4 * i);
        nAll &= x;
        Store(pTo + 4 * i, x);
    }
    return (nAll >> 24) == 0xFFu;
}
