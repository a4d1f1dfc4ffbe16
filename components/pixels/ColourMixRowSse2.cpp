// ColourMixRow.h's mix with SSE2: channels widened to 16-bit lanes, the colour's part
// (with the rounding) one constant; a w + b v + that is at most 65408 and fits a lane.
#include "ColourMixRow.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>

void ColourMixRowSse2(std::span<const BYTE> a, std::span<const BYTE> b, const ColourMix& mix,
                      std::span<BYTE> out) noexcept
{
    const std::size_t bytes = std::min({a.size(), b.size(), out.size()}) & ~std::size_t(3);
    const std::size_t vectorBytes = bytes & ~std::size_t(15);
    const HeldColourWeights w = HoldColourWeights(mix);
    // For colour 255 at weight 256 this is 65408, which becomes a negative short; only its 16 bits
    // matter, as the sums are read as unsigned.
    const auto part = [&](int c) { return static_cast<short>(mix.m_nColour[c] * w.m_nColour + 128); };
    const __m128i colour = _mm_setr_epi16(part(0), part(1), part(2), part(3), part(0), part(1), part(2), part(3));
    const __m128i first = _mm_set1_epi16(static_cast<short>(w.m_nFirst));
    const __m128i second = _mm_set1_epi16(static_cast<short>(w.m_nSecond));
    const __m128i zero = _mm_setzero_si128();
    // Each product is at most 255 * 256 = 65280, so the low 16 bits that mullo keeps are the whole
    // of it. The shift has to be the logical one: a sum above 32767 has its top bit set, and an
    // arithmetic shift would make it negative, which the pack turns into 0.
    const auto eight = [&](__m128i x, __m128i y) {
        return _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(x, first), _mm_mullo_epi16(y, second)), colour), 8);
    };
    for (std::size_t i = 0; i < vectorBytes; i += 16) {
        // Both rows are read before the store, so out may be a or b itself.
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&a[i]));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&b[i]));
        const __m128i low = eight(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi8(y, zero));
        const __m128i high = eight(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi8(y, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&out[i]), _mm_packus_epi16(low, high));
    }
    // The rest starts at a multiple of 16 bytes, so the reference's i % 4 still meets the right
    // channel.
    ColourMixRowReference(a.subspan(vectorBytes, bytes - vectorBytes), b.subspan(vectorBytes, bytes - vectorBytes),
                          mix, out.subspan(vectorBytes, bytes - vectorBytes));
}

#endif
