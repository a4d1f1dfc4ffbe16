// The chroma key of ChromaKeyRowSse2.cpp with AVX2, eight pixels per step: the same
// lane arithmetic in 256-bit registers. Built for 64-bit Linux only, compiled for AVX2
// function by function, and chosen at run time where the processor has it.
#include "ChromaKeyRowKernels.h"

#if defined(ORBEL_CHROMA_KEY_AVX2)

#include <immintrin.h>

#include <algorithm>
#include <cstddef>

#define ORBEL_AVX2 __attribute__((target("avx2")))

namespace {

// Eight pixels of which some lie inside the band: alphas from the table, gathered. The
// distances are first held inside the band, so that every lane reads an entry (or a
// spare byte after the last); lanes outside it then take 0 or 255.
ORBEL_AVX2 __m256i KeyInBand(const ChromaKey& key, __m256i pixels, __m256i distances, __m256i notKeyed,
                             __m256i opaque) noexcept
{
    const __m256i held = _mm256_min_epi32(_mm256_max_epi32(distances, _mm256_set1_epi32(key.m_nKeyedUpTo + 1)),
                                          _mm256_set1_epi32(key.m_nOpaqueFrom - 1));
    const __m256i entries = _mm256_srl_epi32(_mm256_sub_epi32(held, _mm256_set1_epi32(key.m_nKeyedUpTo + 1)),
                                             _mm_cvtsi32_si128(key.m_nBandShift));
    const __m256i band = _mm256_and_si256(
        _mm256_i32gather_epi32(reinterpret_cast<const int*>(key.m_oBand.data()), entries, 1), _mm256_set1_epi32(0xFF));
    const __m256i inBand = _mm256_andnot_si256(opaque, notKeyed);
    __m256i alpha = _mm256_or_si256(_mm256_and_si256(inBand, band), _mm256_and_si256(opaque, _mm256_set1_epi32(0xFF)));
    if (key.m_bComposeAlpha)
        alpha = _mm256_min_epi32(alpha, _mm256_srli_epi32(pixels, 24));
    return _mm256_or_si256(_mm256_and_si256(pixels, _mm256_set1_epi32(0x00FFFFFF)), _mm256_slli_epi32(alpha, 24));
}

} // namespace

ORBEL_AVX2 void ChromaKeyRowAvx2(const ChromaKey& key, std::span<const BYTE> source,
                                 std::span<BYTE> destination) noexcept
{
    const std::size_t pixels = std::min(source.size(), destination.size()) / 4;
    const std::size_t vectorPixels = pixels & ~std::size_t(7);
    const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
    const __m256i cbWeights = _mm256_set1_epi32(static_cast<int>((-43 << 16) | 128));
    const __m256i crWeights = _mm256_set1_epi32(static_cast<int>((128 << 16) | (-21 & 0xFFFF)));
    const __m256i lowHalf = _mm256_set1_epi32(0xFFFF);
    const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i alphaByte = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i keyPair = _mm256_set1_epi32(static_cast<int>((key.m_nKeyCb & 0xFFFF) | (key.m_nKeyCr << 16)));
    const __m256i keyedUpTo = _mm256_set1_epi32(key.m_nKeyedUpTo);
    const __m256i belowOpaque = _mm256_set1_epi32(key.m_nOpaqueFrom - 1);
    const BYTE* s = source.data();
    BYTE* d = destination.data();
    for (std::size_t i = 0; i < vectorPixels; i += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * i));
        const __m256i greens = _mm256_shufflehi_epi16(
            _mm256_shufflelo_epi16(_mm256_srli_epi16(p, 8), _MM_SHUFFLE(2, 2, 0, 0)), _MM_SHUFFLE(2, 2, 0, 0));
        const __m256i uv = _mm256_sub_epi16(_mm256_and_si256(p, lowBytes), greens);
        const __m256i cb = _mm256_madd_epi16(uv, cbWeights), cr = _mm256_madd_epi16(uv, crWeights);
        __m256i pairs = _mm256_or_si256(_mm256_and_si256(cb, lowHalf), _mm256_slli_epi32(cr, 16));
        pairs = _mm256_sub_epi16(_mm256_srai_epi16(pairs, 4), keyPair);
        const __m256i distances = _mm256_madd_epi16(pairs, pairs);
        const __m256i notKeyed = _mm256_cmpgt_epi32(distances, keyedUpTo);
        const __m256i opaque = _mm256_cmpgt_epi32(distances, belowOpaque);
        __m256i out;
        if (_mm256_movemask_epi8(_mm256_xor_si256(notKeyed, opaque)) != 0)
            out = KeyInBand(key, p, distances, notKeyed, opaque);
        else if (key.m_bComposeAlpha)
            out = _mm256_and_si256(p, _mm256_or_si256(colour, opaque));
        else
            out = _mm256_or_si256(_mm256_and_si256(p, colour), _mm256_and_si256(opaque, alphaByte));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * i), out);
    }
    ChromaKeyRowReference(key, source.subspan(4 * vectorPixels), destination.subspan(4 * vectorPixels));
}

#endif
