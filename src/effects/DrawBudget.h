// CDrawBudget: the memory one DrawFrame may take, from the sizes of the two frames it is
// given. Every stage asks it before it makes a picture; a stage whose picture it does not
// allow does not do its work, as when a component fails.
//
// With D = 4 x width x height of the destination and S = 4 x width x height of the
// overlay frame as the host gives it (each the bytes of a BGRA picture of that size):
//   picture limit  P = max(S, 4 D, kPictureFloor)   the largest overlay picture a stage
//                                                   makes (scaled, keyed, transitioned);
//   limit          B = kDestinationPictures x D + kOverlayPictures x P + kFixedAllowance,
//                  what one DrawFrame allocates at most, its peak above what was
//                  allocated when it began. The README gives the reasoning.
// Sizes below 1 count as 0; everything is computed in 64 bits without overflow.
#pragma once

#include <cstdint>

class CDrawBudget {
public:
    static constexpr int64_t kPictureFloor = int64_t{16} << 20;
    static constexpr int64_t kDestinationPictures = 4;
    static constexpr int64_t kOverlayPictures = 8;
    static constexpr int64_t kFixedAllowance = int64_t{32} << 20;

    // The budget of a draw with nothing to draw: every picture is refused but the floor.
    CDrawBudget() noexcept : CDrawBudget(0, 0, 0, 0) {}
    CDrawBudget(int64_t nFrameWidth, int64_t nFrameHeight, int64_t nOverlayWidth, int64_t nOverlayHeight) noexcept;

    // 4 x w x h, saturated at INT64_MAX / 4; 0 when a side is below 1.
    static int64_t PictureBytes(int64_t w, int64_t h) noexcept;

    int64_t PictureLimit() const noexcept { return m_nPictureLimit; }
    int64_t Limit() const noexcept { return m_nLimit; }
    // The same budget with a picture limit of at most nCap bytes (none when nCap <= 0);
    // the limit B stays.
    CDrawBudget CappedAt(int64_t nCap) const noexcept
    {
        CDrawBudget oCapped = *this;
        if (nCap > 0 && nCap < m_nPictureLimit)
            oCapped.m_nPictureLimit = nCap;
        return oCapped;
    }

    // Whether a stage may make a picture of w x h (at four bytes a pixel).
    bool AllowsPicture(int64_t w, int64_t h) const noexcept { return PictureBytes(w, h) <= m_nPictureLimit; }

private:
    int64_t m_nPictureLimit;
    int64_t m_nLimit;
};
