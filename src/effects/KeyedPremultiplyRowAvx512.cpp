// KeyedPremultiplyRowPlain with AVX-512, sixteen pixels per step, the row's last ones
// under a lane mask; lanes inside the key's band take their table entry one by one.
// Compiled with AVX-512 (this file alone); called only where the processor has it.
#include "effects/KeyedPremultiplyRow.h"

#if defined(ORBEL_KEYED_DRAW_AVX512)

#include "kernels/BlendAvx512.h"
#include "kernels/NearestLanesAvx512.h"
#include "pixels/ChromaKeyAvx512.h"

#include <algorithm>

using namespace OrbelGdiplus::Avx512;

namespace {

// Premultiply of sixteen pixels, of which only the lanes in valid count; opaque ones are
// their own premultiplied form.
__m512i Premultiply16(__m512i pixels, __mmask16 valid) noexcept
{
    const __m512i alphaMask = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    if (_mm512_mask_cmpneq_epi32_mask(valid, _mm512_and_si512(pixels, alphaMask), alphaMask) == 0)
        return pixels;
    const __m512i alphaWords = _mm512_set4_epi32(0x0F0E0F0E, 0x0F0E0F0E, 0x07060706, 0x07060706);
    const __m512i zero = _mm512_setzero_si512();
    // Each pixel's colour lanes times its alpha; its alpha lane kept.
    const auto premultiplied = [&](__m512i wide) {
        return _mm512_mask_blend_epi16(static_cast<__mmask32>(0x88888888u),
                                       Div255(_mm512_mullo_epi16(wide, _mm512_shuffle_epi8(wide, alphaWords))), wide);
    };
    return _mm512_packus_epi16(premultiplied(_mm512_unpacklo_epi8(pixels, zero)),
                               premultiplied(_mm512_unpackhi_epi8(pixels, zero)));
}

// The alpha bytes of the lanes in inBand given their band entries (at most the alpha
// they hold with composeAlpha, in place of it without).
__m512i WithBandAlphas(const ChromaKeyLanesAvx512& key, __m512i pixels, __mmask16 inBand, __m512i entries) noexcept
{
    alignas(64) std::uint32_t lanes[16];
    alignas(64) std::uint32_t at[16];
    _mm512_store_si512(lanes, pixels);
    _mm512_store_si512(at, entries);
    auto* bytes = reinterpret_cast<unsigned char*>(lanes);
    for (unsigned bits = inBand; bits != 0; bits &= bits - 1) {
        const int lane = __builtin_ctz(bits);
        const unsigned char entry = key.pBand[at[lane]];
        unsigned char& a = bytes[4 * lane + 3];
        a = key.bComposeAlpha ? std::min(a, entry) : entry;
    }
    return _mm512_load_si512(lanes);
}

template <bool kKeyed>
void KeyedPremultiplyRow(const unsigned char* from, std::uint32_t* window, std::size_t count,
                         const OverlayAlpha& alpha) noexcept
{
    const ChromaKeyLanesAvx512 key = MakeChromaKeyLanesAvx512(alpha.m_oKey);
    // The colour bytes are at most 255 already: a bytewise minimum caps the alpha alone.
    const __m512i cap = _mm512_set1_epi32(static_cast<int>(0x00FFFFFFu | (std::uint32_t{alpha.m_nLevel} << 24)));
    for (std::size_t i = 0; i < count; i += 16) {
        const __mmask16 valid = FirstLanes(count - i);
        __m512i pixels = _mm512_maskz_loadu_epi32(valid, from + 4 * i);
        if constexpr (kKeyed) {
            __mmask16 inBand = 0;
            __m512i entries;
            pixels = ChromaKeyOutsideBand16Avx512(key, pixels, &inBand, &entries);
            inBand &= valid;
            if (inBand != 0)
                pixels = WithBandAlphas(key, pixels, inBand, entries);
        }
        pixels = _mm512_min_epu8(pixels, cap);
        _mm512_mask_storeu_epi32(window + i, valid, Premultiply16(pixels, valid));
    }
}

} // namespace

void KeyedPremultiplyRowAvx512(const unsigned char* from, std::uint32_t* window, std::size_t count,
                               const void* pAlpha) noexcept
{
    const auto& alpha = *static_cast<const OverlayAlpha*>(pAlpha);
    if (alpha.m_pKeyRow)
        KeyedPremultiplyRow<true>(from, window, count, alpha);
    else
        KeyedPremultiplyRow<false>(from, window, count, alpha);
}

#endif
