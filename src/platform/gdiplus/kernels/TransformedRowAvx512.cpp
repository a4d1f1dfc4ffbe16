// AVX-512 transformed-row kernels: sixteen target pixels per step, the run's last ones
// under a lane mask; runs over windows too large for 32-bit lanes go through the plain
// kernels.
#include "kernels/TransformedRow.h"

#if defined(ORBEL_GDIPLUS_AVX512)

#  include "kernels/BlendAvx512.h"
#  include "kernels/NearestLanesAvx512.h"

namespace OrbelGdiplus {

void NearestRowAvx512(const TransformedRow& row) noexcept
{
    if (!FitsNarrowLanes(row))
        return NearestRowPlain(row);
    using namespace Avx512;
    const __m512i alphaBytes = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    Lanes at{StartLane(row.nX, row.nStepX), StartLane(row.nY, row.nStepY)};
    const __m512i stepX = StepLanes(row.nStepX);
    const __m512i stepY = StepLanes(row.nStepY);
    unsigned char* target = row.pTarget;
    for (std::size_t done = 0; done < row.nCount; done += 16, target += 64) {
        const __mmask16 valid = FirstLanes(row.nCount - done);
        const __m512i sample = Nearest16(row, at, valid);
        Advance(at, stepX, stepY);
        // Masked-off lanes hold 0, so they are never visible.
        const __mmask16 visible = _mm512_test_epi32_mask(sample, alphaBytes);
        if (visible == 0)
            continue;
        // Opaque samples are drawn as they are.
        if (_mm512_mask_cmpneq_epi32_mask(valid, _mm512_and_si512(sample, alphaBytes), alphaBytes) == 0) {
            _mm512_mask_storeu_epi32(target, valid, sample);
            continue;
        }
        const __m512i old = _mm512_maskz_loadu_epi32(valid, target);
        _mm512_mask_storeu_epi32(target, valid, StraightOver16(sample, old, valid));
    }
}

} // namespace OrbelGdiplus

#endif
