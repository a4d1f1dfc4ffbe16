// KeyedPremultiplyRowPlain with AVX2, eight pixels per step, keyed in registers.
// Compiled with AVX2 (this file alone); called only where the processor has it.
#include "effects/KeyedPremultiplyRow.h"

#if defined(ORBEL_KEYED_DRAW_AVX2)

#include "kernels/BlendAvx2.h"
#include "pixels/ChromaKeyAvx2.h"

namespace {

template <bool kKeyed>
void KeyedPremultiplyRow(const unsigned char* from, std::uint32_t* window, std::size_t count,
                         const OverlayAlpha& alpha) noexcept
{
    const ChromaKeyLanesAvx2 key = MakeChromaKeyLanesAvx2(alpha.m_oKey);
    // The colour bytes are at most 255 already: a bytewise minimum caps the alpha alone.
    const __m256i cap = _mm256_set1_epi32(static_cast<int>(0x00FFFFFFu | (std::uint32_t{alpha.m_nLevel} << 24)));
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 4 * i));
        if constexpr (kKeyed)
            pixels = ChromaKey8Avx2(key, pixels);
        pixels = _mm256_min_epu8(pixels, cap);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(window + i), OrbelGdiplus::Avx2::Premultiply8(pixels));
    }
    if (i < count)
        KeyedPremultiplyRowPlain(from + 4 * i, window + i, count - i, &alpha);
}

} // namespace

void KeyedPremultiplyRowAvx2(const unsigned char* from, std::uint32_t* window, std::size_t count,
                             const void* pAlpha) noexcept
{
    const auto& alpha = *static_cast<const OverlayAlpha*>(pAlpha);
    if (alpha.m_pKeyRow)
        KeyedPremultiplyRow<true>(from, window, count, alpha);
    else
        KeyedPremultiplyRow<false>(from, window, count, alpha);
}

#endif
