#include "FrameBufferPool.h"

#include "MediaMemory.h"

CBufferPool& FrameBufferPool() noexcept
{
    // Never destroyed: frames a host still holds at exit give their buffers back to it.
    static CBufferPool& pool = *new CBufferPool(&MediaMemory());
    return pool;
}
