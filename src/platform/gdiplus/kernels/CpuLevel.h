// Which instruction sets the drawing kernels may use on this processor, found once.
#pragma once

#include "media/CpuLevel.h"

namespace OrbelGdiplus {

using ::CpuLevel;

CpuLevel DetectedCpuLevel() noexcept;

} // namespace OrbelGdiplus
