// Which optimised kernels the processor runs; AVX2 and AVX-512 kernels exist in 64-bit
// Linux builds. The answer is found once.
#pragma once

#include <media/CpuLevel.h>

#include <cstddef>
#include <span>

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
