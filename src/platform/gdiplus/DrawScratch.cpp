#include "DrawScratch.h"

#include <limits>
#include <new>

namespace OrbelGdiplus {
namespace {

// Grows storage to at least count elements, leaving them uninitialised; false when
// memory runs out (storage is then empty).
template <class T>
bool Reserve(std::unique_ptr<T[]>& storage, std::size_t& capacity, std::size_t count) noexcept
{
    if (count <= capacity)
        return true;
    storage.reset();
    capacity = 0;
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
        return false;
    storage.reset(new (std::nothrow) T[count]);
    if (!storage)
        return false;
    capacity = count;
    return true;
}

} // namespace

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
