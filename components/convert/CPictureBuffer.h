// CPictureBuffer: memory of its own for a picture in a working layout (BGRA, planar 4:2:0
// or planar 4:2:2), rows without padding, top row first. Keeps its memory between uses,
// grows it only when a larger picture is laid out in it, and gives back what the pictures
// of its recent uses leave idle (CRecentPeak, with kSpare bytes spare). Its bytes count in
// the media library's memory gauge.
#pragma once

#include "Picture.h"

#include <media/RecentPeak.h>

#include <vector>

class CPictureBuffer {
public:
    // A picture of the layout and size in the buffer; its previous picture is gone. Sizes
    // are at least 1; a size this process cannot address throws bad_alloc, as does a failed
    // allocation.
    Picture Lay(PixelLayout layout, LONG width, LONG height);

    CPictureBuffer() = default;
    CPictureBuffer(const CPictureBuffer&) = delete;
    CPictureBuffer& operator=(const CPictureBuffer&) = delete;
    ~CPictureBuffer();

    static constexpr std::size_t kSpare = std::size_t{1} << 20;

private:
    // m_oBytes sized to exactly nBytes, its bytes unspecified.
    void Resize(std::size_t nBytes);

    std::vector<BYTE> m_oBytes;
    CRecentPeak m_oRecent;
};
