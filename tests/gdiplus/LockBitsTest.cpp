// Locking bits: statuses, what a lock hands out, and reading and writing through the
// bitmap's own rows or through a caller's buffer.
#include "GdiplusTest.h"

#include <cstring>

namespace GdiplusTest {
namespace {

using namespace Gdiplus::DllExports;
using Gdiplus::BitmapData;
using Gdiplus::ImageLockModeRead;
using Gdiplus::ImageLockModeUserInputBuf;
using Gdiplus::ImageLockModeWrite;
using Gdiplus::InvalidParameter;
using Gdiplus::Ok;
using Gdiplus::Rect;
using Gdiplus::Status;
using Gdiplus::WrongState;

// Four pixels wide and two high. The low byte counts from 1 to 8, so a value in a failed table
// tells where it came from. The top row is opaque and the bottom one has alpha 0x80, so a change
// of alpha or colour on the way shows too.
const Pixels kPicture = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004,
                         0x80000005, 0x80000006, 0x80000007, 0x80000008};

// One call of GdipBitmapLockBits on a 4 x 2 bitmap and the status it should give. Where
// sWineReason is null, both implementations agree and eWine repeats eOurs.
struct LockCase {
    // Also the source of the test's name, so it must stay unique once spaces and hyphens are
    // dropped.
    const char* sName;
    Rect oRect;
    UINT nFlags;
    Gdiplus::PixelFormat nFormat;
    Status eOurs;
    Status eWine;
    // Null or a text for the list of differences. Fill it in whenever eWine differs from eOurs,
    // since eWine is not looked at without it.
    const char* sWineReason;
};

// Cases print as their names.
void PrintTo(const LockCase& c, std::ostream* os)
{
    *os << c.sName;
}

// Each refused case breaks one rule and keeps the others. Starting at column 1 with width 4 ends
// at 5, past the width of 4; starting at row 1 with height 2 ends at 3, past the height of 2.
const LockCase kLockCases[] = {
    {"whole", Rect(0, 0, 4, 2), ImageLockModeRead, PixelFormat32bppARGB, Ok, Ok, nullptr},
    {"part", Rect(1, 1, 2, 1), ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppARGB, Ok, Ok, nullptr},
    {"past the right edge", Rect(1, 0, 4, 2), ImageLockModeRead, PixelFormat32bppARGB, InvalidParameter,
     InvalidParameter, nullptr},
    {"negative position", Rect(-1, 0, 2, 2), ImageLockModeRead, PixelFormat32bppARGB, InvalidParameter,
     InvalidParameter, nullptr},
    {"past the bottom", Rect(0, 1, 4, 2), ImageLockModeWrite, PixelFormat32bppARGB, InvalidParameter, InvalidParameter,
     nullptr},
    {"no read or write", Rect(0, 0, 4, 2), 0, PixelFormat32bppARGB, InvalidParameter, InvalidParameter, nullptr},
    {"empty", Rect(0, 0, 0, 2), ImageLockModeRead, PixelFormat32bppARGB, InvalidParameter, Ok,
     "Wine locks an empty rectangle"},
    {"undefined format", Rect(0, 0, 4, 2), ImageLockModeRead, PixelFormatUndefined, InvalidParameter,
     Gdiplus::NotImplemented, "Wine answers NotImplemented for a format it cannot convert to"},
    {"premultiplied format", Rect(0, 0, 4, 2), ImageLockModeRead, PixelFormat32bppPARGB, InvalidParameter, Ok,
     "Wine converts to other formats; the subset locks in PixelFormat32bppARGB only"},
};

// Takes the parameter through WithParamInterface because GdiplusFixture already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class LockBits : public GdiplusFixture, public ::testing::WithParamInterface<LockCase> { };

// Every case gets a fresh bitmap, so a lock from one case cannot affect the status of another.
TEST_P(LockBits, AnswersTheStatusOfItsArguments)
{
    const LockCase& c = GetParam();
    CBitmapOwner bitmap = MakeBitmap(4, 2, kPicture);
    BitmapData data;
    const Status status = GdipBitmapLockBits(bitmap.Get(), &c.oRect, c.nFlags, c.nFormat, &data);
    // Expected is called only with a reason, so a null one never reaches the list of differences.
    // The case "empty", for example, expects InvalidParameter from the subset and Ok from Wine.
    EXPECT_EQ(status, c.sWineReason ? Expected(c.eOurs, c.eWine, c.sWineReason) : c.eOurs);
    // Goes by the status received, not the one expected, so a lock that succeeds against
    // expectation is released as well.
    if (status == Ok) {
        EXPECT_EQ(GdipBitmapUnlockBits(bitmap.Get(), &data), Ok);
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, so the readable case
// names have to be reduced first.
INSTANTIATE_TEST_SUITE_P(Cases, LockBits, ::testing::ValuesIn(kLockCases),
                         [](const ::testing::TestParamInfo<LockCase>& info) {
                             std::string name;
                             // Turns "past the right edge" into "pasttherightedge".
                             for (const char* p = info.param.sName; *p; ++p)
                                 if (*p != ' ' && *p != '-')
                                     name += *p;
                             return name;
                         });

// For tests that walk through a sequence of calls and need no table of cases.
class Locks : public GdiplusFixture { };

// Follows one bitmap from unlocked to locked and back. The order matters, because the same call
// answers differently in each state.
TEST_F(Locks, OneLockAtATime)
{
    CBitmapOwner bitmap = MakeBitmap(4, 2, kPicture);
    const Rect whole(0, 0, 4, 2);
    BitmapData first;
    BitmapData second;
    EXPECT_EQ(GdipBitmapUnlockBits(bitmap.Get(), &first), WrongState);
    ASSERT_EQ(GdipBitmapLockBits(bitmap.Get(), &whole, ImageLockModeRead, PixelFormat32bppARGB, &first), Ok);
    // Two read locks would not disturb each other, yet the second is refused: a bitmap holds one
    // lock whatever its mode.
    EXPECT_EQ(GdipBitmapLockBits(bitmap.Get(), &whole, ImageLockModeRead, PixelFormat32bppARGB, &second), WrongState);
    // A failed unlock leaves the lock in place, which the Ok of the next call proves.
    EXPECT_EQ(GdipBitmapUnlockBits(bitmap.Get(), nullptr), InvalidParameter);
    EXPECT_EQ(GdipBitmapUnlockBits(bitmap.Get(), &first), Ok);
    EXPECT_EQ(GdipBitmapUnlockBits(bitmap.Get(), &first), WrongState);
    // The bitmap is unlocked again by now, so the null arguments in these last calls are judged by
    // themselves and not hidden by WrongState.
    EXPECT_EQ(GdipBitmapLockBits(nullptr, &whole, ImageLockModeRead, PixelFormat32bppARGB, &first), InvalidParameter);
    EXPECT_EQ(GdipBitmapLockBits(bitmap.Get(), &whole, ImageLockModeRead, PixelFormat32bppARGB, nullptr),
              InvalidParameter);
    EXPECT_EQ(GdipBitmapUnlockBits(nullptr, &first), InvalidParameter);
}

TEST_F(Locks, NullRectangleLocksTheWholeBitmapInItsOwnRows)
{
    CBitmapOwner bitmap = MakeBitmap(4, 2, kPicture);
    BitmapData data;
    ASSERT_EQ(GdipBitmapLockBits(bitmap.Get(), nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), Ok);
    EXPECT_EQ(data.Width, 4u);
    EXPECT_EQ(data.Height, 2u);
    // 4 pixels of 4 bytes with no padding, which is what lets the eight pixels be read below as
    // one run.
    EXPECT_EQ(data.Stride, 16);
    EXPECT_EQ(data.PixelFormat, PixelFormat32bppARGB);
    const auto* rows = static_cast<const ARGB*>(data.Scan0);
    // Copies the pixels while the lock is held; Scan0 is not to be used after the unlock.
    EXPECT_EQ(Table(Pixels(rows, rows + 8), 4), Table(kPicture, 4));
    EXPECT_EQ(GdipBitmapUnlockBits(bitmap.Get(), &data), Ok);
}

// A part locked for writing hands out the bitmap's own rows from the part's corner; what
// is written there stays, also in a write-only lock, which starts with the pixels.
TEST_F(Locks, WritesThroughThePartStay)
{
    CBitmapOwner bitmap = MakeBitmap(4, 2, kPicture);
    // Columns 1 and 2 of both rows.
    const Rect part(1, 0, 2, 2);
    BitmapData data;
    ASSERT_EQ(GdipBitmapLockBits(bitmap.Get(), &part, ImageLockModeWrite, PixelFormat32bppARGB, &data), Ok);
    // Stride counts bytes, so the steps are taken on a byte pointer and the pixels moved with
    // memcpy.
    auto* rows = static_cast<BYTE*>(data.Scan0);
    ARGB first = 0;
    std::memcpy(&first, rows, 4);
    // The second pixel of the picture, at (1, 0): Scan0 points to the part's corner and not to the
    // bitmap's.
    EXPECT_EQ(first, 0xFF000002u);
    const ARGB written[] = {0x11111111, 0x22222222};
    // One pixel right of the corner is (2, 0), the third entry of the table below.
    std::memcpy(rows + 4, &written[0], 4);
    // One row down is (1, 1), the sixth entry. The step has to be data.Stride, because the rows
    // are the bitmap's and not 8 bytes long as two packed pixels would be.
    std::memcpy(rows + data.Stride, &written[1], 4);
    EXPECT_EQ(GdipBitmapUnlockBits(bitmap.Get(), &data), Ok);
    EXPECT_EQ(
        Table(ReadPixels(bitmap.Get()), 4),
        Table({0xFF000001, 0xFF000002, 0x11111111, 0xFF000004, 0x80000005, 0x22222222, 0x80000007, 0x80000008}, 4));
}

// With ImageLockModeUserInputBuf the caller's buffer, at the caller's stride, receives
// the part (read) and gives it back at unlock (write); the rest of it is not touched.
TEST_F(Locks, CallerBufferReceivesAndGivesBackThePart)
{
    CBitmapOwner bitmap = MakeBitmap(4, 2, kPicture);
    const Rect part(1, 0, 2, 2);
    // Room for two rows of four. The filler occurs nowhere in the picture, so a write outside the
    // part shows.
    Pixels buffer(8, 0xEEEEEEEE);
    BitmapData data;
    // With a caller's buffer these fields are input and must be set before the lock. A stride of
    // 16 is twice the 8 bytes a row of the part needs, leaving two filler pixels after each row.
    data.Width = 2;
    data.Height = 2;
    data.Stride = 16;
    data.PixelFormat = PixelFormat32bppARGB;
    data.Scan0 = buffer.data();
    ASSERT_EQ(GdipBitmapLockBits(bitmap.Get(), &part,
                                 ImageLockModeRead | ImageLockModeWrite | ImageLockModeUserInputBuf,
                                 PixelFormat32bppARGB, &data),
              Ok);
    // The lock must go on using the caller's memory and stride instead of replacing them with the
    // bitmap's own.
    EXPECT_EQ(data.Scan0, buffer.data());
    EXPECT_EQ(data.Stride, 16);
    // The part's second row begins at index 4, one stride of 16 bytes on.
    EXPECT_EQ(
        Table(buffer, 4),
        Table({0xFF000002, 0xFF000003, 0xEEEEEEEE, 0xEEEEEEEE, 0x80000006, 0x80000007, 0xEEEEEEEE, 0xEEEEEEEE}, 4));
    // Index 0 is the part's corner, bitmap pixel (1, 0). Index 5 is row 1, column 1 of the part,
    // which is bitmap pixel (2, 1).
    buffer[0] = 0x33333333;
    buffer[5] = 0x44444444;
    EXPECT_EQ(GdipBitmapUnlockBits(bitmap.Get(), &data), Ok);
    // Only entries 1 and 6, counted from 0, have changed, and no filler has reached the bitmap.
    EXPECT_EQ(
        Table(ReadPixels(bitmap.Get()), 4),
        Table({0xFF000001, 0x33333333, 0xFF000003, 0xFF000004, 0x80000005, 0x80000006, 0x44444444, 0x80000008}, 4));
}

} // namespace
} // namespace GdiplusTest
