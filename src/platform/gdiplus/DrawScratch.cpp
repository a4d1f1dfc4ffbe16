#include "DrawScratch.h"

#include "PixelGauge.h"

#include <algorithm>
#include <limits>
#include <new>

namespace OrbelGdiplus {
namespace {

// Storage of at least count elements, leaving them uninitialised: what it holds when that
// is enough and target asks for no other size, else target (at least count) elements;
// false when memory runs out (storage is then empty).
template <class T>
bool Reserve(std::unique_ptr<T[]>& storage, std::size_t& capacity, std::size_t count, std::size_t target) noexcept
{
    if (count <= capacity && target == capacity)
        return true;
    count = target;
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
    const std::size_t bytes = count > std::numeric_limits<std::size_t>::max() / sizeof(std::uint32_t)
                                  ? std::numeric_limits<std::size_t>::max()
                                  : count * sizeof(std::uint32_t);
    const std::size_t held = m_oRecent.Use(bytes, m_nPixels * sizeof(std::uint32_t), kSpare);
    const std::size_t target = std::max(count, held / sizeof(std::uint32_t));
    return Reserve(m_pPixels, m_nPixels, count, target) ? m_pPixels.get() : nullptr;
}

CDrawScratch& ThreadDrawScratch() noexcept
{
    thread_local CDrawScratch scratch;
    return scratch;
}

} // namespace OrbelGdiplus
