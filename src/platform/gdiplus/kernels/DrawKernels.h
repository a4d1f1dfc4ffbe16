// The kernels one draw runs, as a set per instruction-set level. The chosen set is the
// best this processor supports, found once; every set gives the plain set's bytes.
#pragma once

#include "kernels/CpuLevel.h"
#include "kernels/PixelRows.h"
#include "kernels/TransformedRow.h"

#include <span>

namespace OrbelGdiplus {

struct DrawKernels {
    CpuLevel eLevel;
    const char* sName;
    TransformedRowKernel pBilinearRow;
    TransformedRowKernel pNearestRow;
    CopyOverRowKernel pCopyOverRow;
    CopyOntoClearRowKernel pCopyOntoClearRow;
    PremultiplyRowKernel pPremultiplyRow;
};

const DrawKernels& PlainDrawKernels() noexcept;
const DrawKernels& ChosenDrawKernels() noexcept;
// Every set that this build contains and this processor runs, plain first.
std::span<const DrawKernels> SupportedDrawKernels() noexcept;

} // namespace OrbelGdiplus
