// SSE2 row kernels: four pixels per step, the rest through the plain ones.
#include "kernels/PixelRows.h"

#if defined(ORBEL_GDIPLUS_SSE2)

#  include "kernels/BlendSse2.h"

namespace OrbelGdiplus {

// Handles rows four pixels at a time and gives up to three leftover pixels to the plain kernels,
// which also take whole rows shorter than four. The copy-over sorts each group by its alphas: all
// transparent is skipped, all opaque is stored directly, and a mixed group is worked out in full
// and then chosen lane by lane.
void CopyOverRowSse2(const unsigned char* source, unsigned char* target, std::size_t count) noexcept
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 4 * i));
        const __m128i sourceAlpha = _mm_and_si128(pixels, alphaMask);
        // Each pixel contributes four equal bits, so 0xFFFF means all four are transparent and a
        // single transparent pixel leaves the value nonzero.
        const int transparent = _mm_movemask_epi8(_mm_cmpeq_epi32(sourceAlpha, zero));
        if (transparent == 0xFFFF)
            continue;
        auto* at = reinterpret_cast<__m128i*>(target + 4 * i);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(sourceAlpha, alphaMask)) == 0xFFFF && transparent == 0) {
            _mm_storeu_si128(at, pixels);
            continue;
        }
        const __m128i old = _mm_loadu_si128(at);
        // The source as it is where it is opaque or the target transparent.
        const __m128i verbatim =
            _mm_or_si128(_mm_cmpeq_epi32(sourceAlpha, alphaMask), _mm_cmpeq_epi32(_mm_and_si128(old, alphaMask), zero));
        __m128i result = pixels;
        if (_mm_movemask_epi8(verbatim) != 0xFFFF)
            result = Sse2::Select(verbatim, pixels, Sse2::BlendOver4(Sse2::Premultiply4(pixels), old));
        // Source alpha 0 overrides the verbatim choice, keeping the target's exact bytes even
        // where its own alpha is 0.
        _mm_storeu_si128(at, Sse2::Select(_mm_cmpeq_epi32(sourceAlpha, zero), old, result));
    }
    CopyOverRowPlain(source + 4 * i, target + 4 * i, count - i);
}

void CopyOntoClearRowSse2(const unsigned char* source, unsigned char* target, std::size_t count) noexcept
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 4 * i));
        const __m128i transparent = _mm_cmpeq_epi32(_mm_and_si128(pixels, alphaMask), zero);
        // The mask is all ones where alpha is 0, and its complement clears the whole pixel:
        // 0x00123456 becomes 0. The target is never read.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + 4 * i), _mm_andnot_si128(transparent, pixels));
    }
    CopyOntoClearRowPlain(source + 4 * i, target + 4 * i, count - i);
}

void PremultiplyRowSse2(const unsigned char* source, std::uint32_t* window, std::size_t count) noexcept
{
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 4 * i));
        // Multiplying by alpha 255 changes nothing (200 x 255 = 51000, and Div255 gives 200), so
        // four opaque pixels are stored as they are.
        const bool opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(pixels, alphaMask), alphaMask)) == 0xFFFF;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(window + i), opaque ? pixels : Sse2::Premultiply4(pixels));
    }
    PremultiplyRowPlain(source + 4 * i, window + i, count - i);
}

} // namespace OrbelGdiplus

#endif
