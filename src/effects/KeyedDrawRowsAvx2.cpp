// KeyedNearestRowPlain with AVX2, eight target pixels per step.
// Compiled with AVX2 (this file alone); called only where the processor has it.
#include "effects/KeyedDrawRows.h"

#if defined(ORBEL_KEYED_DRAW_AVX2)

#include "kernels/BlendAvx2.h"
#include "kernels/NearestLanesAvx2.h"
#include "pixels/ChromaKeyAvx2.h"

#include <algorithm>

using OrbelGdiplus::TransformedRow;
using namespace OrbelGdiplus::Avx2;

namespace {

// The overlay's alpha of eight samples: keyed when the key row is set, then capped
// (the colour bytes are at most 255 already, so a bytewise minimum caps the alpha alone).
template <bool kKeyed>
ORBEL_GDIPLUS_INLINE __m256i Alpha8(const ChromaKeyLanesAvx2& key, __m256i sample, __m256i cap) noexcept
{
    if constexpr (kKeyed)
        sample = ChromaKey8Avx2(key, sample);
    return _mm256_min_epu8(sample, cap);
}

// Three short loops over a chunk of up to kKeyedChunk samples on the stack, each of which
// keeps its values in registers: the samples gathered, keyed and capped, blended. (One
// loop doing all three runs out of registers and is slower.) Lanes past the run hold
// transparent pixels and write nothing.
template <bool kKeyed>
void KeyedRow(const TransformedRow& row, const OverlayAlpha& alpha) noexcept
{
    static_assert(kKeyedChunk % 8 == 0);
    const ChromaKeyLanesAvx2 key = MakeChromaKeyLanesAvx2(alpha.m_oKey);
    const __m256i cap = _mm256_set1_epi32(static_cast<int>(0x00FFFFFFu | (std::uint32_t{alpha.m_nLevel} << 24)));
    const __m256i alphaBytes = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    Lanes at{StartLane(row.nX, row.nStepX), StartLane(row.nY, row.nStepY)};
    const __m256i stepX = StepLanes(row.nStepX);
    const __m256i stepY = StepLanes(row.nStepY);
    alignas(32) std::uint32_t chunk[kKeyedChunk];
    auto* lanes = reinterpret_cast<__m256i*>(chunk);
    for (std::size_t done = 0; done < row.nCount;) {
        const std::size_t n = std::min(kKeyedChunk, row.nCount - done);
        const std::size_t groups = (n + 7) / 8;
        for (std::size_t g = 0; g < groups; ++g) {
            const __m256i valid = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(n - 8 * g)), lane);
            const Lanes held{_mm256_and_si256(at.oX, valid), _mm256_and_si256(at.oY, valid)};
            _mm256_store_si256(lanes + g, Nearest8(row, held));
            at.oX = _mm256_add_epi32(at.oX, stepX);
            at.oY = _mm256_add_epi32(at.oY, stepY);
        }
        for (std::size_t g = 0; g < groups; ++g)
            _mm256_store_si256(lanes + g, Alpha8<kKeyed>(key, _mm256_load_si256(lanes + g), cap));
        unsigned char* target = row.pTarget + 4 * done;
        std::size_t g = 0;
        for (; 8 * g + 8 <= n; ++g) {
            const __m256i sample = _mm256_load_si256(lanes + g);
            if (_mm256_testz_si256(sample, alphaBytes))
                continue;
            auto* to = reinterpret_cast<__m256i*>(target + 32 * g);
            _mm256_storeu_si256(to, BlendStraightOver8(sample, _mm256_loadu_si256(to)));
        }
        if (g < groups) {
            const __m256i valid = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(n - 8 * g)), lane);
            const __m256i sample = _mm256_and_si256(_mm256_load_si256(lanes + g), valid);
            int* to = reinterpret_cast<int*>(target + 32 * g);
            _mm256_maskstore_epi32(to, valid, BlendStraightOver8(sample, _mm256_maskload_epi32(to, valid)));
        }
        done += n;
    }
}

} // namespace

void KeyedNearestRowAvx2(const TransformedRow& row, const void* pAlpha) noexcept
{
    const auto& alpha = *static_cast<const OverlayAlpha*>(pAlpha);
    if (!OrbelGdiplus::FitsNarrowLanes(row))
        return KeyedNearestRowPlain(row, pAlpha);
    if (alpha.m_pKeyRow)
        KeyedRow<true>(row, alpha);
    else
        KeyedRow<false>(row, alpha);
}

#endif
