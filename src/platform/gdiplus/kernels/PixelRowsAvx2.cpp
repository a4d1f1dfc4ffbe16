// AVX2 row kernels: eight pixels per step, the rest through the SSE2 ones.
#include "kernels/PixelRows.h"

#if defined(ORBEL_GDIPLUS_AVX2)

#  include "kernels/BlendAvx2.h"

namespace OrbelGdiplus {

// Copies or premultiplies a row in groups of eight pixels, testing each copied group for cheap
// cases before blending. Fewer than eight pixels remain for the SSE2 kernel, which takes four if
// it can and leaves the rest to the plain one: 15 pixels go as 8, 4 and 3.
void CopyOverRowAvx2(const unsigned char* source, unsigned char* target, std::size_t count) noexcept
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + 4 * i));
        const __m256i alpha = _mm256_and_si256(pixels, alphaMask);
        if (_mm256_testz_si256(alpha, alpha))
            continue;
        auto* at = reinterpret_cast<__m256i*>(target + 4 * i);
        const __m256i opaque = _mm256_cmpeq_epi32(alpha, alphaMask);
        // All 32 mask bits set means eight opaque pixels, so the target need not be read.
        if (_mm256_movemask_epi8(opaque) == -1) {
            _mm256_storeu_si256(at, pixels);
            continue;
        }
        const __m256i old = _mm256_loadu_si256(at);
        // The source as it is where it is opaque or the target transparent.
        const __m256i verbatim = _mm256_or_si256(opaque, _mm256_cmpeq_epi32(_mm256_and_si256(old, alphaMask), zero));
        __m256i result = pixels;
        // The blend is computed only if at least one lane needs it.
        if (_mm256_movemask_epi8(verbatim) != -1)
            result = _mm256_blendv_epi8(Avx2::BlendStraightOver8(pixels, old), pixels, verbatim);
        // A lane transparent in both source and target counts as verbatim, so the old pixel must
        // be put back last; otherwise the source's hidden colour would overwrite it.
        _mm256_storeu_si256(at, _mm256_blendv_epi8(result, old, _mm256_cmpeq_epi32(alpha, zero)));
    }
    CopyOverRowSse2(source + 4 * i, target + 4 * i, count - i);
}

void PremultiplyRowAvx2(const unsigned char* source, std::uint32_t* window, std::size_t count) noexcept
{
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + 4 * i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(window + i), Avx2::Premultiply8(pixels));
    }
    PremultiplyRowSse2(source + 4 * i, window + i, count - i);
}

} // namespace OrbelGdiplus

#endif
