// The chroma key of eight pixels in AVX2 registers (ChromaKeyRow.h's definition), for
// the row kernel and for kernels that key pixels inside other work. Only where
// ORBEL_CHROMA_KEY_AVX2 is defined; each function is compiled for AVX2 on its own, so it
// may be called only where the processor has AVX2.
#pragma once

#include "ChromaKeyRowKernels.h"

#if defined(ORBEL_CHROMA_KEY_AVX2)

#include <immintrin.h>

#include <cstdint>

#define ORBEL_CHROMA_KEY_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

// A key's values in lanes, made once for a row or a draw, so that the loop keeps them in
// registers whatever it stores elsewhere.
struct ChromaKeyLanesAvx2 {
    __m256i oKeyPair;
    __m256i oKeyedUpTo;
    __m256i oBelowOpaque;
    __m128i oBandShift;
    const unsigned char* pBand;
    bool bComposeAlpha;
};

ORBEL_CHROMA_KEY_AVX2_INLINE ChromaKeyLanesAvx2 MakeChromaKeyLanesAvx2(const ChromaKey& key) noexcept
{
    return {_mm256_set1_epi32(static_cast<int>((key.m_nKeyCb & 0xFFFF) | (key.m_nKeyCr << 16))),
            _mm256_set1_epi32(key.m_nKeyedUpTo), _mm256_set1_epi32(key.m_nOpaqueFrom - 1),
            _mm_cvtsi32_si128(key.m_nBandShift), key.m_oBand.data(),
            key.m_bComposeAlpha};
}

// Eight pixels of which some lie inside the band: alphas from the table. The distances
// are first held inside the band, so that every lane reads an entry; lanes outside it
// then take 0 or 255.
ORBEL_CHROMA_KEY_AVX2_INLINE __m256i ChromaKeyInBandAvx2(const ChromaKeyLanesAvx2& key, __m256i pixels,
                                                         __m256i distances, __m256i notKeyed, __m256i opaque) noexcept
{
    const __m256i bandStart = _mm256_add_epi32(key.oKeyedUpTo, _mm256_set1_epi32(1));
    const __m256i held = _mm256_min_epi32(_mm256_max_epi32(distances, bandStart), key.oBelowOpaque);
    const __m256i entries = _mm256_srl_epi32(_mm256_sub_epi32(held, bandStart), key.oBandShift);
    // Eight loads of bytes: faster than a gather on processors that microcode gathers.
    alignas(32) std::uint32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), entries);
    const unsigned char* table = key.pBand;
    const __m256i band = _mm256_setr_epi32(table[at[0]], table[at[1]], table[at[2]], table[at[3]], table[at[4]],
                                           table[at[5]], table[at[6]], table[at[7]]);
    const __m256i inBand = _mm256_andnot_si256(opaque, notKeyed);
    __m256i alpha = _mm256_or_si256(_mm256_and_si256(inBand, band), _mm256_and_si256(opaque, _mm256_set1_epi32(0xFF)));
    if (key.bComposeAlpha)
        alpha = _mm256_min_epi32(alpha, _mm256_srli_epi32(pixels, 24));
    return _mm256_or_si256(_mm256_and_si256(pixels, _mm256_set1_epi32(0x00FFFFFF)), _mm256_slli_epi32(alpha, 24));
}

// The eight pixels p with their alpha keyed.
ORBEL_CHROMA_KEY_AVX2_INLINE __m256i ChromaKey8Avx2(const ChromaKeyLanesAvx2& key, __m256i p) noexcept
{
    const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
    const __m256i cbWeights = _mm256_set1_epi32(static_cast<int>((-43 << 16) | 128));
    const __m256i crWeights = _mm256_set1_epi32(static_cast<int>((128 << 16) | (-21 & 0xFFFF)));
    const __m256i lowHalf = _mm256_set1_epi32(0xFFFF);
    const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i alphaByte = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i greens = _mm256_shufflehi_epi16(
        _mm256_shufflelo_epi16(_mm256_srli_epi16(p, 8), _MM_SHUFFLE(2, 2, 0, 0)), _MM_SHUFFLE(2, 2, 0, 0));
    const __m256i uv = _mm256_sub_epi16(_mm256_and_si256(p, lowBytes), greens);
    const __m256i cb = _mm256_madd_epi16(uv, cbWeights), cr = _mm256_madd_epi16(uv, crWeights);
    __m256i pairs = _mm256_or_si256(_mm256_and_si256(cb, lowHalf), _mm256_slli_epi32(cr, 16));
    pairs = _mm256_sub_epi16(_mm256_srai_epi16(pairs, 4), key.oKeyPair);
    const __m256i distances = _mm256_madd_epi16(pairs, pairs);
    const __m256i notKeyed = _mm256_cmpgt_epi32(distances, key.oKeyedUpTo);
    const __m256i opaque = _mm256_cmpgt_epi32(distances, key.oBelowOpaque);
    if (_mm256_movemask_epi8(_mm256_xor_si256(notKeyed, opaque)) != 0)
        return ChromaKeyInBandAvx2(key, p, distances, notKeyed, opaque);
    if (key.bComposeAlpha)
        return _mm256_and_si256(p, _mm256_or_si256(colour, opaque));
    return _mm256_or_si256(_mm256_and_si256(p, colour), _mm256_and_si256(opaque, alphaByte));
}

#endif
