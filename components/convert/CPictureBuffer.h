// CPictureBuffer: memory of its own for a picture in a working layout (BGRA, planar 4:2:0
// or planar 4:2:2), rows without padding, top row first. Keeps its memory between uses and
// grows it only when a larger picture is laid out in it.
#pragma once

#include "Picture.h"

#include <vector>

class CPictureBuffer {
public:
    // A picture of the layout and size in the buffer; its previous picture is gone. Sizes
    // are at least 1; a size this process cannot address throws bad_alloc, as does a failed
    // allocation.
    Picture Lay(PixelLayout layout, LONG width, LONG height);

private:
    std::vector<BYTE> m_oBytes;
};
