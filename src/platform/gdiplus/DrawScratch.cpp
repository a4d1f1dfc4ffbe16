#include "DrawScratch.h"

#include "PixelGauge.h"

#include <algorithm>
#include <limits>
#include <new>

namespace OrbelGdiplus {
namespace {

// Storage of at least count elements, leaving them uninitialised, and of exactly count
// when what it held was too small or far too large; false when memory runs out (storage
// is then empty).
template <class T>
bool Reserve(std::unique_ptr<T[]>& storage, std::size_t& capacity, std::size_t count) noexcept
{
    const std::size_t spare = (capacity - std::min(capacity, count)) * sizeof(T);
    if (count <= capacity && (spare <= count * sizeof(T) || spare <= CDrawScratch::kSpare))
        return true;
    storage.reset();
    PixelGauge().Remove(static_cast<std::int64_t>(capacity * sizeof(T)));
    capacity = 0;
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
        return false;
    storage.reset(new (std::nothrow) T[count]);
    if (!storage)
        return false;
    capacity = count;
    PixelGauge().Add(static_cast<std::int64_t>(capacity * sizeof(T)));
    return true;
}

} // namespace

CDrawScratch::~CDrawScratch()
{
    PixelGauge().Remove(static_cast<std::int64_t>(m_nPixels * sizeof(std::uint32_t)));
}

std::uint32_t* CDrawScratch::Pixels(std::size_t count) noexcept
{
    return Reserve(m_pPixels, m_nPixels, count) ? m_pPixels.get() : nullptr;
}

CDrawScratch& ThreadDrawScratch() noexcept
{
    thread_local CDrawScratch scratch;
    return scratch;
}

} // namespace OrbelGdiplus
