// The gauge of the GDI+ layer's large allocations: bitmaps' own memory and the draws'
// working memory.
#pragma once

#include "media/MemoryGauge.h"

namespace OrbelGdiplus {

CMemoryGauge& PixelGauge() noexcept;

} // namespace OrbelGdiplus
