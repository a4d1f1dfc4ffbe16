#include "DrawScratch.h"

#include <new>
#include <stdexcept>

namespace OrbelGdiplus {

std::uint32_t* CDrawScratch::Pixels(std::size_t count) noexcept
{
    if (count > m_oPixels.size()) {
        try {
            m_oPixels.clear();
            m_oPixels.shrink_to_fit();
            m_oPixels.resize(count);
        } catch (const std::bad_alloc&) {
            return nullptr;
        } catch (const std::length_error&) {
            return nullptr;
        }
    }
    return m_oPixels.data();
}

} // namespace OrbelGdiplus
