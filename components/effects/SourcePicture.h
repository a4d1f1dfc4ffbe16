// CSourcePicture: one input of a transition seen as rows of exactly the output's size.
#pragma once

#include "convert/Picture.h"

#include <span>
#include <vector>

class CSourcePicture {
public:
    // Takes a BGRA picture for a picture of width x height. When the picture has that
    // size its own rows are used; otherwise a copy kept in this object stands in: the
    // picture placed at the top-left corner, clipped to the size, the rest transparent
    // black (all bytes 0). The copy's storage is kept for the next call. Throws
    // std::bad_alloc; width x height x 4 must fit the address space (the caller checks it
    // as a frame size).
    void Conform(const Picture& picture, LONG width, LONG height);

    // Row y counted from the top, 4 x width bytes; 0 <= y < height. Valid while the
    // picture's pixels are and until the next Conform.
    std::span<const BYTE> Row(LONG y) const noexcept;

    // Forgets the picture taken, so that nothing here points into its pixels; the copy's
    // storage is kept. Row may not be called until the next Conform.
    void Release() noexcept;

private:
    Picture m_oPicture;
    LONG m_nWidth = 0;
    bool m_bCopied = false;
    std::vector<BYTE> m_oCopy;
};
