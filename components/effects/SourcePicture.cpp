/*
 * Presents a picture as rows of a requested size, either by pointing at its own rows or through a
 * padded and clipped copy. Conform makes that choice and Row follows it, so Conform must come
 * first.
 */
#include "SourcePicture.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

void CSourcePicture::Conform(const Picture& picture, LONG width, LONG height)
{
    m_oPicture = picture;
    m_nWidth = width;
    m_bCopied = picture.m_nWidth != width || picture.m_nHeight != height;
    if (!m_bCopied)
        return;
    // Every byte of the copy is written once: the picture's part, then zeros beside and below it.
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(width);
    m_oCopy.resize(rowBytes * static_cast<std::size_t>(height));
    // A picture 3 pixels wide for a width of 5 gives 12 copied bytes and 8 zeroed ones per row.
    // With nothing to copy, rows becomes 0 and the final memset clears the whole buffer.
    const std::size_t copied = 4 * static_cast<std::size_t>(std::clamp(picture.m_nWidth, LONG{0}, width));
    const LONG rows = copied == 0 ? 0 : std::clamp(picture.m_nHeight, LONG{0}, height);
    for (LONG y = 0; y < rows; ++y) {
        BYTE* row = m_oCopy.data() + rowBytes * static_cast<std::size_t>(y);
        std::memcpy(row, picture.m_oPlanes[0].Row(y), copied);
        std::memset(row + copied, 0, rowBytes - copied);
    }
    const std::size_t filled = rowBytes * static_cast<std::size_t>(rows);
    std::memset(m_oCopy.data() + filled, 0, m_oCopy.size() - filled);
}

std::span<const BYTE> CSourcePicture::Row(LONG y) const noexcept
{
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(m_nWidth);
    if (m_bCopied)
        return {m_oCopy.data() + rowBytes * static_cast<std::size_t>(y), rowBytes};
    return {m_oPicture.m_oPlanes[0].Row(y), rowBytes};
}

void CSourcePicture::Release() noexcept
{
    m_oPicture = Picture();
    m_nWidth = 0;
    m_bCopied = false;
}
