// The flat call that turns or flips an image: of the turns, the subset has the vertical
// flip, done in place.
#include <orbel/platform/gdiplus/Gdiplus.h>

#include "Bitmap.h"

#include <algorithm>

using OrbelGdiplus::CBitmap;

namespace Gdiplus::DllExports {
namespace {

void FlipRows(const OrbelGdiplus::PixelPlane& plane) noexcept
{
    const auto bytes = 4 * static_cast<std::ptrdiff_t>(plane.nWidth);
    for (std::int64_t top = 0, bottom = plane.nHeight - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(plane.Row(top), plane.Row(top) + bytes, plane.Row(bottom));
}

} // namespace

extern "C" GpStatus WINGDIPAPI GdipImageRotateFlip(GpImage* image, RotateFlipType type)
{
    const int turn = static_cast<int>(type);
    if (!image || turn < RotateNoneFlipNone || turn > Rotate270FlipX)
        return InvalidParameter;
    CBitmap* bitmap = CBitmap::From(image);
    if (bitmap->LockState().IsLocked())
        return WrongState;
    if (turn != RotateNoneFlipY && turn != RotateNoneFlipNone)
        return NotImplemented;
    // A picture still to be cleared is the same flipped.
    if (turn == RotateNoneFlipY && !bitmap->IsPendingClear())
        FlipRows(bitmap->Pixels());
    return Ok;
}

} // namespace Gdiplus::DllExports
