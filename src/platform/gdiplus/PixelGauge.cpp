#include "PixelGauge.h"

namespace OrbelGdiplus {

CMemoryGauge& PixelGauge() noexcept
{
    // Never destroyed, so that memory given back during the process's exit finds it.
    static CMemoryGauge& gauge = *new CMemoryGauge;
    return gauge;
}

} // namespace OrbelGdiplus
