// KeyedPremultiplyRowPlain with AVX-512, sixteen pixels per step, the row's last ones
// under a lane mask; lanes inside the key's band take their table entry one by one, in a
// loop of their own. The source and the window do not overlap.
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

// Samples a chunk of the row holds: a whole row of most pictures.
constexpr std::size_t kChunk = 1024;

// Capped and premultiplied in place: count keyed pixels of the window.
void CapAndPremultiply(std::uint32_t* window, std::size_t count, __m512i cap) noexcept
{
    for (std::size_t i = 0; i < count; i += 16) {
        const __mmask16 valid = FirstLanes(count - i);
        const __m512i pixels = _mm512_min_epu8(_mm512_maskz_loadu_epi32(valid, window + i), cap);
        _mm512_mask_storeu_epi32(window + i, valid, Premultiply16(pixels, valid));
    }
}

// Keyed rows in three loops over a chunk of up to kChunk pixels: the pixels keyed into
// the window, those inside the key's band listed as they go (no branch on them); the
// listed ones given their band's alpha, one by one; all capped and premultiplied where
// they lie. Lanes past the row are neither read nor written.
void KeyedRow(const unsigned char* from, std::uint32_t* window, std::size_t count, const OverlayAlpha& alpha,
              __m512i cap) noexcept
{
    static_assert(kChunk % 16 == 0 && kChunk <= 65536);
    const ChromaKeyLanesAvx512 key = MakeChromaKeyLanesAvx512(alpha.m_oKey);
    const __m512i laneIndex = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    // Band lanes as (index in the chunk << 16) | entry; room for a whole step past the end.
    alignas(64) std::uint32_t band[kChunk + 16];
    for (std::size_t done = 0; done < count;) {
        const std::size_t n = std::min(kChunk, count - done);
        std::uint32_t* chunk = window + done;
        std::size_t banded = 0;
        // The chunk's index of each lane, in the top half of a listed lane.
        __m512i lanesAt = _mm512_slli_epi32(laneIndex, 16);
        for (std::size_t i = 0; i < n; i += 16) {
            const __mmask16 valid = FirstLanes(n - i);
            __mmask16 inBand = 0;
            __m512i entries;
            const __m512i keyed = ChromaKeyOutsideBand16Avx512(
                key, _mm512_maskz_loadu_epi32(valid, from + 4 * (done + i)), &inBand, &entries);
            inBand &= valid;
            _mm512_storeu_si512(band + banded, _mm512_maskz_compress_epi32(inBand, _mm512_add_epi32(entries, lanesAt)));
            banded += static_cast<std::size_t>(__builtin_popcount(inBand));
            _mm512_mask_storeu_epi32(chunk + i, valid, keyed);
            lanesAt = _mm512_add_epi32(lanesAt, _mm512_set1_epi32(16 << 16));
        }
        auto* bytes = reinterpret_cast<unsigned char*>(chunk);
        // Without composeAlpha the listed lanes' alpha is 255, so the entry is the alpha.
        if (key.bComposeAlpha) {
            for (std::size_t k = 0; k < banded; ++k) {
                unsigned char& a = bytes[4 * (band[k] >> 16) + 3];
                a = std::min(a, key.pBand[band[k] & 0xFFFF]);
            }
        } else {
            for (std::size_t k = 0; k < banded; ++k)
                bytes[4 * (band[k] >> 16) + 3] = key.pBand[band[k] & 0xFFFF];
        }
        CapAndPremultiply(chunk, n, cap);
        done += n;
    }
}

} // namespace

void KeyedPremultiplyRowAvx512(const unsigned char* from, std::uint32_t* window, std::size_t count,
                               const void* pAlpha) noexcept
{
    const auto& alpha = *static_cast<const OverlayAlpha*>(pAlpha);
    // The colour bytes are at most 255 already: a bytewise minimum caps the alpha alone.
    const __m512i cap = _mm512_set1_epi32(static_cast<int>(0x00FFFFFFu | (std::uint32_t{alpha.m_nLevel} << 24)));
    if (!alpha.m_pKeyRow) {
        for (std::size_t i = 0; i < count; i += 16) {
            const __mmask16 valid = FirstLanes(count - i);
            const __m512i pixels = _mm512_min_epu8(_mm512_maskz_loadu_epi32(valid, from + 4 * i), cap);
            _mm512_mask_storeu_epi32(window + i, valid, Premultiply16(pixels, valid));
        }
        return;
    }
    KeyedRow(from, window, count, alpha, cap);
}

#endif
