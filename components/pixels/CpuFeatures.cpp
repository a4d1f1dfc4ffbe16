/*
 * Finds once the highest instruction-set level that both the build and the processor offer, and
 * keeps it for the later calls by which kernel tables are cut.
 */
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
#if defined(ORBEL_HAVE_AVX512)
    static const CpuLevel level = [] {
        const CpuLevel below = DetectCpuLevel(kSse2, kAvx2);
        // All three AVX-512 parts have to be there; with one lacking, the level stays at AVX2.
        const bool avx512 = below == CpuLevel::Avx2 && __builtin_cpu_supports("avx512f") &&
                            __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
        return avx512 ? CpuLevel::Avx512 : below;
    }();
#else
    static const CpuLevel level = DetectCpuLevel(kSse2, kAvx2);
#endif
    return level;
}
