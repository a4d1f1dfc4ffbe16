// The chroma key of ChromaKeyRowSse2.cpp with AVX2, eight pixels per step: the same
// lane arithmetic in 256-bit registers (ChromaKeyAvx2.h). Built for 64-bit Linux only,
// compiled for AVX2 function by function, and chosen at run time where the processor has
// it.
#include "ChromaKeyAvx2.h"

#if defined(ORBEL_CHROMA_KEY_AVX2)

#include <algorithm>
#include <cstddef>

__attribute__((target("avx2"))) void ChromaKeyRowAvx2(const ChromaKey& key, std::span<const BYTE> source,
                                                      std::span<BYTE> destination) noexcept
{
    const std::size_t pixels = std::min(source.size(), destination.size()) / 4;
    const std::size_t vectorPixels = pixels & ~std::size_t(7);
    const BYTE* s = source.data();
    BYTE* d = destination.data();
    const ChromaKeyLanesAvx2 lanes = MakeChromaKeyLanesAvx2(key);
    for (std::size_t i = 0; i < vectorPixels; i += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * i), ChromaKey8Avx2(lanes, p));
    }
    ChromaKeyRowReference(key, source.subspan(4 * vectorPixels), destination.subspan(4 * vectorPixels));
}

#endif
