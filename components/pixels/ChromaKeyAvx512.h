// The chroma key of sixteen pixels in AVX-512 registers (ChromaKeyRow.h's definition), for
// kernels that key pixels inside other work. Only in files compiled with AVX-512 (F, BW);
// such code may run only where the processor has it. The arithmetic is ChromaKeyAvx2.h's,
// lane for lane.
#pragma once

#include "ChromaKeyRowKernels.h"

#if defined(__AVX512F__) && defined(__AVX512BW__)

#include <immintrin.h>

// A key's values in lanes, made once for a row or a draw.
struct ChromaKeyLanesAvx512 {
    __m512i oKeyPair;
    __m512i oKeyedUpTo;
    __m512i oBelowOpaque;
    __m128i oBandShift;
    const unsigned char* pBand; // the band's entries
    bool bComposeAlpha;
};

inline ChromaKeyLanesAvx512 MakeChromaKeyLanesAvx512(const ChromaKey& key) noexcept
{
    return {_mm512_set1_epi32(static_cast<int>((key.m_nKeyCb & 0xFFFF) | (key.m_nKeyCr << 16))),
            _mm512_set1_epi32(key.m_nKeyedUpTo), _mm512_set1_epi32(key.m_nOpaqueFrom - 1),
            _mm_cvtsi32_si128(key.m_nBandShift), key.m_oBand.data(), key.m_bComposeAlpha};
}

// The squared chroma distances of sixteen pixels to the key.
inline __m512i ChromaDistances16Avx512(const ChromaKeyLanesAvx512& key, __m512i p) noexcept
{
    // Each pixel's green in both of its low 16-bit lanes, its blue and red beside them.
    const __m512i greenWords = _mm512_set4_epi32(static_cast<int>(0x800D800Du), static_cast<int>(0x80098009u),
                                                 static_cast<int>(0x80058005u), static_cast<int>(0x80018001u));
    const __m512i uv = _mm512_sub_epi16(_mm512_and_si512(p, _mm512_set1_epi16(0x00FF)),
                                        _mm512_shuffle_epi8(p, greenWords));
    const __m512i cb = _mm512_madd_epi16(uv, _mm512_set1_epi32(static_cast<int>((-43 << 16) | 128)));
    const __m512i cr = _mm512_madd_epi16(uv, _mm512_set1_epi32(static_cast<int>((128 << 16) | (-21 & 0xFFFF))));
    __m512i pairs = _mm512_mask_blend_epi16(static_cast<__mmask32>(0xAAAAAAAAu), cb, _mm512_slli_epi32(cr, 16));
    pairs = _mm512_sub_epi16(_mm512_srai_epi16(pairs, 4), key.oKeyPair);
    return _mm512_madd_epi16(pairs, pairs);
}

// The keyed alpha of sixteen pixels, but for the lanes inside the band, whose table
// entries (D - keyedUpTo - 1) >> shift the caller looks up: for those lanes *pInBand has
// its bit set, *pEntries the entry, and the alpha is the pixel's own with composeAlpha,
// 255 without (so that the entry's value at most it is the lane's alpha).
inline __m512i ChromaKeyOutsideBand16Avx512(const ChromaKeyLanesAvx512& key, __m512i p, __mmask16* pInBand,
                                            __m512i* pEntries) noexcept
{
    const __m512i distances = ChromaDistances16Avx512(key, p);
    const __mmask16 opaque = _mm512_cmpgt_epi32_mask(distances, key.oBelowOpaque);
    *pInBand = _mm512_mask_cmpgt_epi32_mask(static_cast<__mmask16>(~opaque), distances, key.oKeyedUpTo);
    const __m512i start = _mm512_add_epi32(key.oKeyedUpTo, _mm512_set1_epi32(1));
    *pEntries = _mm512_srl_epi32(_mm512_sub_epi32(distances, start), key.oBandShift);
    const __m512i alphaByte = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    __m512i alpha = _mm512_maskz_mov_epi32(static_cast<__mmask16>(opaque | *pInBand), alphaByte);
    if (key.bComposeAlpha)
        alpha = _mm512_and_si512(alpha, p);
    return _mm512_or_si512(_mm512_and_si512(p, _mm512_set1_epi32(0x00FFFFFF)), alpha);
}

#endif
