#include "MediaMemory.h"

CMemoryGauge& MediaMemory() noexcept
{
    // Never destroyed, so that buffers given back during the process's exit find it.
    static CMemoryGauge& gauge = *new CMemoryGauge;
    return gauge;
}
