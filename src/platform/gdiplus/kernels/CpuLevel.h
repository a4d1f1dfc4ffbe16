// Which instruction sets the drawing kernels may use on this processor, found once.
// SSE2 is the baseline of every x86-64 build; AVX2 kernels are built for x86-64 and
// used where the processor and the system (which must save the wide registers) have it.
#pragma once

namespace OrbelGdiplus {

enum class CpuLevel { Plain, Sse2, Avx2 };

CpuLevel DetectedCpuLevel() noexcept;

} // namespace OrbelGdiplus
