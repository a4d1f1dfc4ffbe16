// The own memory of bitmaps, its bytes undefined until the bitmap clears or overwrites
// them (every bitmap of its own memory starts with a clear pending, Bitmap.h). A few
// large blocks that bitmaps give back are kept and handed out again to the next bitmap of
// the same byte size, so that a caller making the same bitmaps frame after frame reuses
// warm memory instead of having fresh pages mapped for each.
#pragma once

#include "PixelGauge.h"

#include <orbel/platform/Types.h>

#include <cstddef>

namespace OrbelGdiplus {

class CPixelBlock {
public:
    CPixelBlock() = default;
    // bytes bytes; empty (null Bytes()) when memory runs out.
    explicit CPixelBlock(std::size_t bytes) noexcept;
    CPixelBlock(CPixelBlock&& other) noexcept;
    CPixelBlock& operator=(CPixelBlock&&) = delete;
    ~CPixelBlock();

    unsigned char* Bytes() const noexcept { return m_pBytes; }

private:
    unsigned char* m_pBytes = nullptr;
    std::size_t m_nSize = 0;
};

} // namespace OrbelGdiplus

// For tests that hold work to a memory budget: the bytes of bitmaps and draws in use now
// (not the spares the bitmaps' pool keeps), and the most in use since the last
// OrbelGdiplusResetMemoryPeak. Null pointers are skipped.
extern "C" ORBEL_PLATFORM_API void OrbelGdiplusMemory(long long* pBytes, long long* pPeak);
extern "C" ORBEL_PLATFORM_API void OrbelGdiplusResetMemoryPeak();
