#include "CpuFeatures.h"

#include "PixelKernels.h"

namespace {

CpuLevel Detect() noexcept
{
#if defined(ORBEL_HAVE_AVX2)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return CpuLevel::Avx2;
#endif
#if defined(ORBEL_HAVE_SSE2)
    return CpuLevel::Sse2;
#else
    return CpuLevel::Plain;
#endif
}

} // namespace

CpuLevel DetectedCpuLevel() noexcept
{
    static const CpuLevel level = Detect();
    return level;
}
