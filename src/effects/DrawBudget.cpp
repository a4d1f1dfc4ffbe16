/*
 * Derives both byte limits of a draw in the constructor, through products and sums that saturate,
 * so huge sizes cannot wrap to a small or negative limit.
 */
#include "effects/DrawBudget.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int64_t kSaturated = std::numeric_limits<int64_t>::max() / 4;

// a x b for non-negative a and b, saturated at kSaturated.
int64_t Times(int64_t a, int64_t b) noexcept
{
    if (a == 0 || b == 0)
        return 0;
    // Dividing first tests the product without computing it; the zero check above keeps b from
    // being a zero divisor.
    return a > kSaturated / b ? kSaturated : a * b;
}

int64_t Plus(int64_t a, int64_t b) noexcept { return a > kSaturated - b ? kSaturated : a + b; }

} // namespace

int64_t CDrawBudget::PictureBytes(int64_t w, int64_t h) noexcept
{
    if (w < 1 || h < 1)
        return 0;
    return Times(Times(w, h), 4);
}

CDrawBudget::CDrawBudget(int64_t nFrameWidth, int64_t nFrameHeight, int64_t nOverlayWidth,
                         int64_t nOverlayHeight) noexcept
{
    const int64_t nDestination = PictureBytes(nFrameWidth, nFrameHeight);
    const int64_t nOverlay = PictureBytes(nOverlayWidth, nOverlayHeight);
    // A 1920 x 1080 destination with a smaller overlay gives 4 x 8294400 = 33177600, above the
    // 16777216 floor.
    m_nPictureLimit = std::max({nOverlay, Times(nDestination, 4), kPictureFloor});
    m_nLimit = Plus(Plus(Times(nDestination, kDestinationPictures), Times(m_nPictureLimit, kOverlayPictures)),
                    kFixedAllowance);
}
