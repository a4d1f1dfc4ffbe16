/*
 * Supplies bitmaps with pixel memory from one process-wide pool. A block acquires its bytes when
 * constructed and releases them, with the same size, when destroyed. The exported calls read and
 * reset the gauge handed to that pool.
 */
#include "PixelMemory.h"

#include "media/BufferPool.h"

#include <utility>

namespace OrbelGdiplus {
namespace {

// Never destroyed, so that bitmaps released during the process's exit find it.
CBufferPool& BitmapPool()
{
    static CBufferPool& pool = *new CBufferPool(&PixelGauge());
    return pool;
}

} // namespace

CPixelBlock::CPixelBlock(std::size_t bytes) noexcept
    : m_pBytes(BitmapPool().Acquire(bytes, BufferBytes::Settled))
    , m_nSize(bytes)
{
}

// The source is left null with size 0, so the bytes go back to the pool once.
CPixelBlock::CPixelBlock(CPixelBlock&& other) noexcept
    : m_pBytes(std::exchange(other.m_pBytes, nullptr))
    , m_nSize(std::exchange(other.m_nSize, 0))
{
}

CPixelBlock::~CPixelBlock()
{
    BitmapPool().Release(m_pBytes, m_nSize);
}

} // namespace OrbelGdiplus

extern "C" void OrbelGdiplusMemory(long long* pBytes, long long* pPeak)
{
    if (pBytes)
        *pBytes = OrbelGdiplus::PixelGauge().Bytes();
    if (pPeak)
        *pPeak = OrbelGdiplus::PixelGauge().Peak();
}

extern "C" void OrbelGdiplusResetMemoryPeak() { OrbelGdiplus::PixelGauge().ResetPeak(); }
