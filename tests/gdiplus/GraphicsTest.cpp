// Graphics: making and deleting them, clearing, the modes and transform calls' statuses.
#include "GdiplusTest.h"

#include <limits>

namespace GdiplusTest {
namespace {

using namespace Gdiplus::DllExports;
using Gdiplus::InvalidParameter;
using Gdiplus::Ok;
using Gdiplus::Status;

// Adds nothing to the base fixture but the suite's name. GDI+ is started before each test body,
// and the owners inside a body are destroyed when it returns, so their handles are given back
// before TearDown shuts GDI+ down.
class Graphics : public GdiplusFixture { };

// Each call has one null argument and otherwise valid ones, so InvalidParameter can only come from
// the null. The checks are EXPECTs, so one wrong status does not hide the next.
TEST_F(Graphics, NullArgumentsAreInvalid)
{
    CBitmapOwner bitmap = MakeBitmap(4, 2, 0u);
    Gdiplus::GpGraphics* graphics = nullptr;
    EXPECT_EQ(GdipGetImageGraphicsContext(nullptr, &graphics), InvalidParameter);
    EXPECT_EQ(GdipGetImageGraphicsContext(bitmap.Get(), nullptr), InvalidParameter);
    EXPECT_EQ(GdipDeleteGraphics(nullptr), InvalidParameter);
    EXPECT_EQ(GdipGraphicsClear(nullptr, 0), InvalidParameter);
    EXPECT_EQ(GdipSetSmoothingMode(nullptr, Gdiplus::SmoothingModeHighSpeed), InvalidParameter);
    EXPECT_EQ(GdipSetInterpolationMode(nullptr, Gdiplus::InterpolationModeNearestNeighbor), InvalidParameter);
    EXPECT_EQ(GdipTranslateWorldTransform(nullptr, 1, 1, Gdiplus::MatrixOrderPrepend), InvalidParameter);
    EXPECT_EQ(GdipRotateWorldTransform(nullptr, 1, Gdiplus::MatrixOrderPrepend), InvalidParameter);
    EXPECT_EQ(GdipFlush(nullptr, Gdiplus::FlushIntentionFlush), InvalidParameter);
    // The draw calls take two handles. A real graphics is needed here so that the null image is
    // tested by itself, and the real bitmap then serves for the null graphics.
    CGraphicsOwner owner(bitmap.Get());
    EXPECT_EQ(GdipDrawImage(owner.Get(), nullptr, 0, 0), InvalidParameter);
    EXPECT_EQ(GdipDrawImage(nullptr, bitmap.Get(), 0, 0), InvalidParameter);
    EXPECT_EQ(GdipDrawImageRectI(owner.Get(), nullptr, 0, 0, 4, 2), InvalidParameter);
    EXPECT_EQ(GdipDrawImageRectI(nullptr, bitmap.Get(), 0, 0, 4, 2), InvalidParameter);
}

// Clear sets every pixel to the colour as it is, without blending and whatever the
// world transform.
TEST_F(Graphics, ClearSetsEveryPixelToTheColour)
{
    // The opaque starting colour differs from the clear colour, so a pixel the clear misses shows
    // in the table.
    CBitmapOwner bitmap = MakeBitmap(4, 2, 0xFF123456u);
    CGraphicsOwner graphics(bitmap.Get());
    // With both calls prepended, a point is first moved and then turned: (0, 0) goes to (100, 0)
    // and then to about (86.6, 50), far outside the 4 x 2 bitmap. A clear that followed this
    // transform would not give a full table of the new colour.
    EXPECT_EQ(GdipRotateWorldTransform(graphics.Get(), 30, Gdiplus::MatrixOrderPrepend), Ok);
    EXPECT_EQ(GdipTranslateWorldTransform(graphics.Get(), 100, 0, Gdiplus::MatrixOrderPrepend), Ok);
    // The colour is half transparent on purpose. Blended over opaque pixels it would give alpha
    // 0xFF, while a plain store leaves 0x80.
    EXPECT_EQ(GdipGraphicsClear(graphics.Get(), 0x80FF0000), Ok);
    const ARGB k = 0x80FF0000;
    // The tables are two rows of four. In Wine's, the first and last pixels of the top row keep
    // the starting colour.
    EXPECT_EQ(Table(ReadPixels(bitmap.Get()), 4),
              Table(Expected<Pixels>({k, k, k, k, k, k, k, k}, {0xFF123456, k, k, 0xFF123456, k, k, k, k},
                                     "Wine's GdipGraphicsClear fills the surface as the world transform maps it, "
                                     "leaving corners that the turn uncovers"),
                    4));
}

// Clearing to transparent black after a draw onto a fresh bitmap clears what was drawn.
TEST_F(Graphics, ClearAfterADrawClearsIt)
{
    // Starts empty and takes the handle through Put. The null scan pointer with stride 0 makes
    // GDI+ allocate the pixels itself.
    CBitmapOwner canvas;
    ASSERT_EQ(GdipCreateBitmapFromScan0(4, 2, 0, PixelFormat32bppARGB, nullptr, canvas.Put()), Ok);
    CBitmapOwner image = MakeBitmap(2, 2, 0xFF112233u);
    CGraphicsOwner graphics(canvas.Get());
    // Clears once before the draw as well. If a surface remembers that it is already clear, the
    // draw has to end that state, or the second clear could be skipped and leave the image behind.
    EXPECT_EQ(GdipGraphicsClear(graphics.Get(), 0x00000000), Ok);
    // At (1, 0) the 2 x 2 image lies over columns 1 and 2 of both rows, so the last clear has four
    // opaque pixels to remove.
    EXPECT_EQ(GdipDrawImage(graphics.Get(), image.Get(), 1, 0), Ok);
    EXPECT_EQ(GdipGraphicsClear(graphics.Get(), 0x00000000), Ok);
    EXPECT_EQ(Table(ReadPixels(canvas.Get()), 4), Table(Pixels(8, 0u), 4));
}

// The accepted values are a closed range, tested from end to end and then one step outside at
// either side.
TEST_F(Graphics, SmoothingModes)
{
    CBitmapOwner bitmap = MakeBitmap(4, 2, 0u);
    CGraphicsOwner graphics(bitmap.Get());
    // Runs from 0 to 5. The loop counts in int because an enum has no increment, and the streamed
    // mode tells which value failed.
    for (int mode = Gdiplus::SmoothingModeDefault; mode <= Gdiplus::SmoothingModeAntiAlias8x8; ++mode)
        EXPECT_EQ(GdipSetSmoothingMode(graphics.Get(), static_cast<Gdiplus::SmoothingMode>(mode)), Ok) << mode;
    // Shared by both checks below, since they meet the same difference.
    const char* reason = "Wine takes any smoothing mode value";
    EXPECT_EQ(GdipSetSmoothingMode(graphics.Get(), Gdiplus::SmoothingModeInvalid),
              Expected(InvalidParameter, Ok, reason));
    // 6 is the first value after SmoothingModeAntiAlias8x8, as SmoothingModeInvalid, -1, is the
    // last before the default.
    EXPECT_EQ(GdipSetSmoothingMode(graphics.Get(), static_cast<Gdiplus::SmoothingMode>(6)),
              Expected(InvalidParameter, Ok, reason));
}

// Same range test as for smoothing, from 0 to 7, but the values outside it are expected to be
// refused by both implementations, so no Wine answer is given.
TEST_F(Graphics, InterpolationModes)
{
    CBitmapOwner bitmap = MakeBitmap(4, 2, 0u);
    CGraphicsOwner graphics(bitmap.Get());
    for (int mode = Gdiplus::InterpolationModeDefault; mode <= Gdiplus::InterpolationModeHighQualityBicubic; ++mode)
        EXPECT_EQ(GdipSetInterpolationMode(graphics.Get(), static_cast<Gdiplus::InterpolationMode>(mode)), Ok) << mode;
    EXPECT_EQ(GdipSetInterpolationMode(graphics.Get(), Gdiplus::InterpolationModeInvalid), InvalidParameter);
    // 8 is one past InterpolationModeHighQualityBicubic.
    EXPECT_EQ(GdipSetInterpolationMode(graphics.Get(), static_cast<Gdiplus::InterpolationMode>(8)), InvalidParameter);
}

// Orders other than prepend and append are refused; any value, finite or not, is taken
// (a transform that is not finite then draws nothing, see the drawing tests).
TEST_F(Graphics, TransformCallsTakeAnyValueInAKnownOrder)
{
    CBitmapOwner bitmap = MakeBitmap(4, 2, 0u);
    CGraphicsOwner graphics(bitmap.Get());
    // Prepend is 0 and append is 1, so 2 is the first unknown order. The numbers passed with it
    // are ordinary ones, which leaves the order as the only reason to refuse.
    const auto badOrder = static_cast<Gdiplus::MatrixOrder>(2);
    EXPECT_EQ(GdipTranslateWorldTransform(graphics.Get(), 1, 1, badOrder), InvalidParameter);
    EXPECT_EQ(GdipRotateWorldTransform(graphics.Get(), 1, badOrder), InvalidParameter);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // These calls share one graphics, so each later one works on whatever transform the earlier
    // ones left and must still answer Ok.
    EXPECT_EQ(GdipTranslateWorldTransform(graphics.Get(), nan, 1, Gdiplus::MatrixOrderAppend), Ok);
    EXPECT_EQ(GdipRotateWorldTransform(graphics.Get(), infinity, Gdiplus::MatrixOrderPrepend), Ok);
    // Finite, but far more than a full turn, so it tests a huge angle apart from the infinite one.
    EXPECT_EQ(GdipRotateWorldTransform(graphics.Get(), 1e30f, Gdiplus::MatrixOrderAppend), Ok);
}

// Checks only the status: both intentions are accepted on a graphics with no drawing pending.
TEST_F(Graphics, FlushHasNothingLeftToDo)
{
    CBitmapOwner bitmap = MakeBitmap(4, 2, 0u);
    CGraphicsOwner graphics(bitmap.Get());
    EXPECT_EQ(GdipFlush(graphics.Get(), Gdiplus::FlushIntentionFlush), Ok);
    EXPECT_EQ(GdipFlush(graphics.Get(), Gdiplus::FlushIntentionSync), Ok);
}

// A graphics keeps its bitmap: disposing of the bitmap first is fine.
TEST_F(Graphics, BitmapMayBeDisposedBeforeItsGraphics)
{
    // Raw handles instead of owners, because the order of release is the point here. Locals are
    // destroyed in reverse, so an owner of the graphics declared after the bitmap's would go
    // first.
    Gdiplus::GpBitmap* bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(4, 2, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
    Gdiplus::GpGraphics* graphics = nullptr;
    ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &graphics), Ok);
    EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
    // Must succeed although the caller's bitmap handle is already disposed of, so deleting a
    // graphics may not rely on that handle.
    EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
}

// The lock is on the source image, not on the target. Both draw calls must notice it and leave the
// target as it was.
TEST_F(Graphics, LockedImageCannotBeDrawn)
{
    CBitmapOwner target = MakeBitmap(4, 2, 0u);
    // Opaque white over a target of zeros, so even one pixel drawn in spite of the error would
    // show in the final table.
    CBitmapOwner image = MakeBitmap(2, 2, 0xFFFFFFFFu);
    CGraphicsOwner graphics(target.Get());
    Gdiplus::BitmapData data;
    // An ASSERT, because without the lock the draws below would be legal and their WrongState
    // checks meaningless.
    ASSERT_EQ(GdipBitmapLockBits(image.Get(), nullptr, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data), Ok);
    EXPECT_EQ(GdipDrawImage(graphics.Get(), image.Get(), 0, 0), Gdiplus::WrongState);
    EXPECT_EQ(GdipDrawImageRectI(graphics.Get(), image.Get(), 0, 0, 2, 2), Gdiplus::WrongState);
    // The refused draws must not have ended the lock, so this unlock still finds it and answers
    // Ok.
    EXPECT_EQ(GdipBitmapUnlockBits(image.Get(), &data), Ok);
    EXPECT_EQ(Table(ReadPixels(target.Get()), 4), Table(Pixels(8, 0u), 4));
}

} // namespace
} // namespace GdiplusTest
