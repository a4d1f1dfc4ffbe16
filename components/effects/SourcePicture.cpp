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
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(width);
    m_oCopy.assign(rowBytes * static_cast<std::size_t>(height), 0);
    const std::size_t copied = 4 * static_cast<std::size_t>(std::min(width, picture.m_nWidth));
    if (copied == 0)
        return;
    for (LONG y = 0; y < std::min(height, picture.m_nHeight); ++y)
        std::memcpy(m_oCopy.data() + rowBytes * static_cast<std::size_t>(y), picture.m_oPlanes[0].Row(y), copied);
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
