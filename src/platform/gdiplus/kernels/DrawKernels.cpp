/*
 * Tabulates the kernel sets compiled into this build and selects among them by detected processor
 * level. The supported sets are a prefix of that constant table, and the chosen set is the
 * prefix's last entry.
 */
#include "kernels/DrawKernels.h"

namespace OrbelGdiplus {
namespace {

// Ordered by level, so that the supported sets are a leading run.
constexpr DrawKernels kSets[] = {
    {CpuLevel::Plain, "plain", BilinearRowPlain, NearestRowPlain, CopyOverRowPlain, CopyOntoClearRowPlain,
     PremultiplyRowPlain},
#if defined(ORBEL_GDIPLUS_SSE2)
    {CpuLevel::Sse2, "sse2", BilinearRowSse2, NearestRowSse2, CopyOverRowSse2, CopyOntoClearRowSse2,
     PremultiplyRowSse2},
#endif
#if defined(ORBEL_GDIPLUS_AVX2)
    {CpuLevel::Avx2, "avx2", BilinearRowAvx2, NearestRowAvx2, CopyOverRowAvx2, CopyOntoClearRowSse2,
     PremultiplyRowAvx2},
#endif
#if defined(ORBEL_GDIPLUS_AVX512)
    {CpuLevel::Avx512, "avx512", BilinearRowAvx512, NearestRowAvx512, CopyOverRowAvx512, CopyOntoClearRowSse2,
     PremultiplyRowAvx512},
#endif
};

} // namespace

std::span<const DrawKernels> SupportedDrawKernels() noexcept
{
    // Initialised on the first call, thread-safely; the span stays valid because it views static
    // storage.
    static const std::span<const DrawKernels> supported = [] {
        const CpuLevel level = DetectedCpuLevel();
        std::size_t count = 0;
        // A level without a compiled set falls back: with only plain and SSE2 built, an AVX2
        // processor gets count 2.
        while (count < std::size(kSets) && kSets[count].eLevel <= level)
            ++count;
        return std::span<const DrawKernels>(kSets, count);
    }();
    return supported;
}

const DrawKernels& PlainDrawKernels() noexcept { return kSets[0]; }

// back() needs a non-empty span, so the plain entry must pass the level test.
const DrawKernels& ChosenDrawKernels() noexcept { return SupportedDrawKernels().back(); }

} // namespace OrbelGdiplus
