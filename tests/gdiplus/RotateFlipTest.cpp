// The vertical flip, the one turn the system asks for.
#include "GdiplusTest.h"

namespace GdiplusTest {
namespace {

using namespace Gdiplus::DllExports;
using Gdiplus::InvalidParameter;
using Gdiplus::Ok;

class RotateFlip : public GdiplusFixture { };

TEST_F(RotateFlip, FlipYTurnsTheRowsUpsideDown)
{
    // These small values are ARGB pixels with zero alpha, so they also show that the flip moves
    // pixels bit for bit: a trip through premultiplied form would turn them all to 0.
    CBitmapOwner even = MakeBitmap(4, 2, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(GdipImageRotateFlip(even.Get(), Gdiplus::RotateNoneFlipY), Ok);
    EXPECT_EQ(Table(ReadPixels(even.Get()), 4), Table({5, 6, 7, 8, 1, 2, 3, 4}, 4));
    // With three rows the middle one, 3 and 4, has no partner and must stay in place.
    CBitmapOwner odd = MakeBitmap(2, 3, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(GdipImageRotateFlip(odd.Get(), Gdiplus::RotateNoneFlipY), Ok);
    EXPECT_EQ(Table(ReadPixels(odd.Get()), 2), Table({5, 6, 3, 4, 1, 2}, 2));
}

TEST_F(RotateFlip, NoTurnLeavesThePicture)
{
    // The call must still report success when there is nothing to turn.
    CBitmapOwner bitmap = MakeBitmap(4, 2, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(GdipImageRotateFlip(bitmap.Get(), Gdiplus::RotateNoneFlipNone), Ok);
    EXPECT_EQ(Table(ReadPixels(bitmap.Get()), 4), Table({1, 2, 3, 4, 5, 6, 7, 8}, 4));
}

TEST_F(RotateFlip, BadArgumentsAreInvalid)
{
    EXPECT_EQ(GdipImageRotateFlip(nullptr, Gdiplus::RotateNoneFlipY), InvalidParameter);
    // The bitmap is valid, so only the turn value can be refused: 9 lies beyond the eight values,
    // 0 to 7, of RotateFlipType.
    CBitmapOwner bitmap = MakeBitmap(4, 2, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(GdipImageRotateFlip(bitmap.Get(), static_cast<Gdiplus::RotateFlipType>(9)),
              Expected(InvalidParameter, Ok, "Wine ignores turn values outside RotateFlipType"));
}

// The bitmap's own picture flips on both; the subset flips the caller's memory itself.
TEST_F(RotateFlip, FlipOfABitmapOverACallerBuffer)
{
    // Declared before the bitmap, so it is destroyed after it; the bitmap uses this memory. The
    // stride of 16 is four pixels of 4 bytes.
    Pixels buffer = {1, 2, 3, 4, 5, 6, 7, 8};
    CBitmapOwner bitmap;
    ASSERT_EQ(
        GdipCreateBitmapFromScan0(4, 2, 16, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(buffer.data()), bitmap.Put()),
        Ok);
    EXPECT_EQ(GdipImageRotateFlip(bitmap.Get(), Gdiplus::RotateNoneFlipY), Ok);
    // Reading through the bitmap can't tell whose memory was flipped, so the buffer itself is
    // checked next.
    EXPECT_EQ(Table(ReadPixels(bitmap.Get()), 4), Table({5, 6, 7, 8, 1, 2, 3, 4}, 4));
    EXPECT_EQ(Table(buffer, 4),
              Table(Expected<Pixels>({5, 6, 7, 8, 1, 2, 3, 4}, {1, 2, 3, 4, 5, 6, 7, 8},
                                     "Wine flips into memory of its own, leaving the caller's buffer"),
                    4));
}

} // namespace
} // namespace GdiplusTest
