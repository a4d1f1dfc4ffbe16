// KeyedNearestRowPlain with AVX-512, sixteen target pixels per step, the run's last
// pixels under a lane mask.
// Compiled with AVX-512 (this file alone); called only where the processor has it.
#include "effects/KeyedDrawRows.h"

#if defined(ORBEL_KEYED_DRAW_AVX512)

#include "kernels/BlendAvx512.h"
#include "kernels/NearestLanesAvx512.h"
#include "pixels/ChromaKeyAvx512.h"

#include <algorithm>

using OrbelGdiplus::TransformedRow;
using namespace OrbelGdiplus::Avx512;

namespace {

// Samples a chunk holds: a whole row of most pictures, so that each loop below is left
// once a row.
constexpr std::size_t kChunk = 1024;

// Three loops over a chunk of up to kChunk samples on the stack: the samples
// gathered and keyed, those inside the key's band listed as they go (no branch on them);
// the listed ones given their band's alpha, one by one; all capped and blended. Lanes
// past the run are neither read nor written.
template <bool kKeyed>
void KeyedRow(const TransformedRow& row, const OverlayAlpha& alpha) noexcept
{
    static_assert(kChunk % 16 == 0 && kChunk <= 65536);
    const ChromaKeyLanesAvx512 key = MakeChromaKeyLanesAvx512(alpha.m_oKey);
    // The colour bytes are at most 255 already, so a bytewise minimum caps the alpha alone.
    const __m512i cap = _mm512_set1_epi32(static_cast<int>(0x00FFFFFFu | (std::uint32_t{alpha.m_nLevel} << 24)));
    const __m512i alphaBytes = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    const __m512i laneIndex = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    Lanes at{StartLane(row.nX, row.nStepX), StartLane(row.nY, row.nStepY)};
    const __m512i stepX = StepLanes(row.nStepX);
    const __m512i stepY = StepLanes(row.nStepY);
    alignas(64) std::uint32_t chunk[kChunk];
    // Band lanes as (index in the chunk << 16) | entry; room for a whole step past the end.
    alignas(64) std::uint32_t band[kChunk + 16];
    auto* chunkBytes = reinterpret_cast<unsigned char*>(chunk);
    for (std::size_t done = 0; done < row.nCount;) {
        const std::size_t n = std::min(kChunk, row.nCount - done);
        std::size_t banded = 0;
        // The chunk's index of each lane, in the top half of a listed lane.
        __m512i lanesAt = _mm512_slli_epi32(laneIndex, 16);
        for (std::size_t g = 0; 16 * g < n; ++g) {
            const __mmask16 valid = FirstLanes(n - 16 * g);
            __m512i sample = Nearest16(row, at, valid);
            Advance(at, stepX, stepY);
            if constexpr (kKeyed) {
                __mmask16 inBand = 0;
                __m512i entries;
                sample = ChromaKeyOutsideBand16Avx512(key, sample, &inBand, &entries);
                inBand &= valid;
                const __m512i listed = _mm512_add_epi32(entries, lanesAt);
                _mm512_storeu_si512(band + banded, _mm512_maskz_compress_epi32(inBand, listed));
                banded += static_cast<std::size_t>(__builtin_popcount(inBand));
            }
            _mm512_store_si512(chunk + 16 * g, sample);
            lanesAt = _mm512_add_epi32(lanesAt, _mm512_set1_epi32(16 << 16));
        }
        // Without composeAlpha the listed lanes' alpha is 255, so the entry is the alpha.
        if (key.bComposeAlpha) {
            for (std::size_t k = 0; k < banded; ++k) {
                unsigned char& a = chunkBytes[4 * (band[k] >> 16) + 3];
                a = std::min(a, key.pBand[band[k] & 0xFFFF]);
            }
        } else {
            for (std::size_t k = 0; k < banded; ++k)
                chunkBytes[4 * (band[k] >> 16) + 3] = key.pBand[band[k] & 0xFFFF];
        }
        unsigned char* target = row.pTarget + 4 * done;
        for (std::size_t g = 0; 16 * g < n; ++g, target += 64) {
            const __mmask16 valid = FirstLanes(n - 16 * g);
            const __m512i sample = _mm512_min_epu8(_mm512_load_si512(chunk + 16 * g), cap);
            if (_mm512_mask_test_epi32_mask(valid, sample, alphaBytes) == 0)
                continue;
            const __m512i old = _mm512_maskz_loadu_epi32(valid, target);
            _mm512_mask_storeu_epi32(target, valid, StraightOver16(sample, old, valid));
        }
        done += n;
    }
}

} // namespace

void KeyedNearestRowAvx512(const TransformedRow& row, const void* pAlpha) noexcept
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
