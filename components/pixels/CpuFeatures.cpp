#include "CpuFeatures.h"

#include "PixelKernels.h"

CpuLevel DetectedCpuLevel() noexcept
{
#if defined(ORBEL_HAVE_SSE2)
    constexpr bool kSse2 = true;
#else
    constexpr bool kSse2 = false;
#endif
#if defined(ORBEL_HAVE_AVX2)
    constexpr bool kAvx2 = true;
#else
    constexpr bool kAvx2 = false;
#endif
    static const CpuLevel level = DetectCpuLevel(kSse2, kAvx2);
    return level;
}
