/*
 * Lays out a working picture in one kept block of memory, with the planes one after another. Lay
 * computes the size, lets m_oRecent decide how much to hold, and returns a Picture that points
 * into m_oBytes, valid until the next Lay or the buffer's end.
 */
#include "CPictureBuffer.h"

#include "MediaMemory.h"

#include <cstdint>
#include <limits>
#include <new>

Picture CPictureBuffer::Lay(PixelLayout layout, LONG width, LONG height)
{
    const std::uint64_t w = static_cast<std::uint64_t>(width), h = static_cast<std::uint64_t>(height);
    // Odd sizes round up: 5 x 3 in 4:2:0 has 15 luma bytes and two chroma planes of 3 x 2, 27
    // bytes in all.
    const std::uint64_t chromaWidth = (w + 1) / 2;
    const std::uint64_t chromaRows = layout == PixelLayout::Yuv420 ? (h + 1) / 2 : h;
    const bool bgra = layout == PixelLayout::Bgra;
    // Each factor is below 2^22, so no product overflows 64 bits.
    const std::uint64_t lumaBytes = (bgra ? 4 : 1) * w * h;
    const std::uint64_t chromaBytes = bgra ? 0 : chromaWidth * chromaRows;
    const std::uint64_t total = lumaBytes + 2 * chromaBytes;
    // Half the range keeps offsets and strides within ptrdiff_t.
    if (total > std::numeric_limits<std::size_t>::max() / 2)
        throw std::bad_alloc();
    const std::size_t nSize = m_oRecent.Use(static_cast<std::size_t>(total), m_oBytes.size(), kSpare);
    // The size may go down as well as up.
    if (nSize != m_oBytes.size())
        Resize(nSize);
    Picture picture;
    picture.m_eLayout = layout;
    picture.m_nWidth = width;
    picture.m_nHeight = height;
    BYTE* start = m_oBytes.data();
    picture.m_oPlanes[0] = {start, static_cast<std::ptrdiff_t>(bgra ? 4 * w : w)};
    if (!bgra) {
        picture.m_oPlanes[1] = {start + lumaBytes, static_cast<std::ptrdiff_t>(chromaWidth)};
        picture.m_oPlanes[2] = {start + lumaBytes + chromaBytes, static_cast<std::ptrdiff_t>(chromaWidth)};
    }
    return picture;
}

CPictureBuffer::~CPictureBuffer()
{
    MediaMemory().Remove(static_cast<std::int64_t>(m_oBytes.size()));
}

void CPictureBuffer::Resize(std::size_t nBytes)
{
    // The old bytes go first, so that a buffer never holds both sizes at once.
    MediaMemory().Remove(static_cast<std::int64_t>(m_oBytes.size()));
    // Swapping with an empty vector frees the memory, which clear() would not. If the resize then
    // throws, the size is 0 and matches the gauge.
    std::vector<BYTE>().swap(m_oBytes);
    m_oBytes.resize(nBytes);
    MediaMemory().Add(static_cast<std::int64_t>(nBytes));
}
