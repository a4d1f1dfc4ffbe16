// Which optimised kernels the processor runs. SSE2 is the baseline of every build; AVX2
// kernels exist in 64-bit Linux builds and are used where the processor (and the system,
// which must save the wide registers) supports them. The answer is found once.
#pragma once

#include <cstddef>
#include <span>

enum class CpuLevel { Plain, Sse2, Avx2 };

CpuLevel DetectedCpuLevel() noexcept;

// The leading entries of a kernel table (ordered by m_eLevel) that this processor runs.
template <class Kernel, std::size_t N>
std::span<const Kernel> SupportedKernels(const Kernel (&table)[N]) noexcept
{
    const CpuLevel level = DetectedCpuLevel();
    std::size_t count = 0;
    while (count < N && table[count].m_eLevel <= level)
        ++count;
    return std::span<const Kernel>(table, count);
}
