// The gauge of the media library's large allocations: frame buffers, and the working
// pictures of the converters and the effects processors.
#pragma once

#include <media/MemoryGauge.h>

CMemoryGauge& MediaMemory() noexcept;
