// Which instruction sets optimised kernels may use, for the libraries that choose their
// kernels once at start-up. SSE2 is the baseline of every x86 build; AVX2 kernels are
// used where they were built and the processor (and the system, which must save the wide
// registers) has them.
#pragma once

// Avx512 (F, BW, VL) is chosen only by libraries that detect it themselves; DetectCpuLevel
// stops at Avx2.
enum class CpuLevel { Plain, Sse2, Avx2, Avx512 };

// The best level among those a library was built with that this processor runs.
inline CpuLevel DetectCpuLevel(bool bBuiltSse2, bool bBuiltAvx2) noexcept
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    if (bBuiltAvx2) {
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx2"))
            return CpuLevel::Avx2;
    }
#endif
    return bBuiltSse2 ? CpuLevel::Sse2 : CpuLevel::Plain;
}
