// Making bitmaps: the statuses for each kind of bad argument, fresh bitmaps, and bitmaps
// over a caller's buffer.
#include "GdiplusTest.h"

#include <cctype>

namespace GdiplusTest {
namespace {

using namespace Gdiplus::DllExports;
using Gdiplus::InvalidParameter;
using Gdiplus::Ok;
using Gdiplus::Status;

// Checks through the flat GDI+ calls which arguments make a bitmap and what a new bitmap holds. A
// table of creation cases gives the subset's status beside Wine's, and the reasons declared here
// accompany the cases where the two differ. Further tests read pixels back: a new bitmap must be
// transparent black even after a white one of its size was disposed of, and a bitmap over a
// caller's buffer must share that memory. The owner objects release bitmaps and graphics by scope,
// so the order of declarations and the inner blocks matter.
constexpr const char* kWineAnyFormat = "Wine's GdipCreateBitmapFromScan0 takes any pixel format value";
constexpr const char* kWineShortStride = "Wine does not check that a caller's stride holds a whole row";
constexpr const char* kWineNegativeStride =
    "Wine takes bottom-up buffers (negative strides); the subset keeps to the positive strides its callers use";
constexpr const char* kWineOverflow = "Wine's row size overflows for such widths and it makes a bitmap anyway";

// One creation call and its two expected statuses. A row whose statuses differ needs a reason,
// because the test looks at eWine only when sWineReason is set.
struct CreateCase {
    const char* sName;
    INT nWidth;
    INT nHeight;
    INT nStride;
    Gdiplus::PixelFormat nFormat;
    bool bCallerBuffer;
    Status eOurs;
    Status eWine;
    const char* sWineReason;
};

// Cases print as their names.
void PrintTo(const CreateCase& c, std::ostream* os)
{
    *os << c.sName;
}

// A row of 4 pixels takes 16 bytes: stride 16 fits exactly, 20 leaves 4 bytes of padding, 8 is a
// multiple of 4 but too short, and 6 is no multiple of 4. A width of 0x40000000 needs 2^32 bytes a
// row, which wraps to 0 in 32 bits.
const CreateCase kCreateCases[] = {
    {"own memory", 4, 2, 0, PixelFormat32bppARGB, false, Ok, Ok, nullptr},
    {"own memory ignores the stride", 4, 2, 6, PixelFormat32bppARGB, false, Ok, Ok, nullptr},
    {"caller buffer", 4, 2, 16, PixelFormat32bppARGB, true, Ok, Ok, nullptr},
    {"caller buffer with padding", 4, 2, 20, PixelFormat32bppARGB, true, Ok, Ok, nullptr},
    {"zero width", 0, 2, 0, PixelFormat32bppARGB, false, InvalidParameter, InvalidParameter, nullptr},
    {"negative height", 4, -1, 0, PixelFormat32bppARGB, false, InvalidParameter, InvalidParameter, nullptr},
    {"caller buffer, stride 0", 4, 2, 0, PixelFormat32bppARGB, true, InvalidParameter, InvalidParameter, nullptr},
    {"caller buffer, stride not a multiple of 4", 4, 2, 6, PixelFormat32bppARGB, true, InvalidParameter,
     InvalidParameter, nullptr},
    {"caller buffer, stride shorter than a row", 4, 2, 8, PixelFormat32bppARGB, true, InvalidParameter, Ok,
     kWineShortStride},
    {"caller buffer, negative stride", 4, 2, -16, PixelFormat32bppARGB, true, InvalidParameter, Ok,
     kWineNegativeStride},
    {"undefined format", 4, 2, 0, PixelFormatUndefined, false, InvalidParameter, Ok, kWineAnyFormat},
    {"premultiplied format", 4, 2, 0, PixelFormat32bppPARGB, false, InvalidParameter, Ok, kWineAnyFormat},
    {"24-bit format", 4, 2, 0, PixelFormat24bppRGB, false, InvalidParameter, Ok, kWineAnyFormat},
    {"row size beyond an INT", 0x40000000, 2, 0, PixelFormat32bppARGB, false, InvalidParameter, Ok, kWineOverflow},
    {"widest INT", 0x7FFFFFFF, 1, 0, PixelFormat32bppARGB, false, InvalidParameter, Ok, kWineOverflow},
};

class CreateBitmap : public GdiplusFixture, public ::testing::WithParamInterface<CreateCase> { };

TEST_P(CreateBitmap, AnswersTheStatusOfItsArguments)
{
    const CreateCase& c = GetParam();
    // 64 bytes cover the largest case, two rows of 20. With stride -16 the first row starts at
    // byte 16 and the second at byte 0, so both stay inside. Declared before the bitmap, the
    // buffer also outlives it.
    std::vector<BYTE> buffer(64, 0);
    // A negative stride addresses the rows upwards from the last one.
    BYTE* scan0 = c.bCallerBuffer ? buffer.data() + (c.nStride < 0 ? 16 : 0) : nullptr;
    CBitmapOwner bitmap;
    const Status status = GdipCreateBitmapFromScan0(c.nWidth, c.nHeight, c.nStride, c.nFormat, scan0, bitmap.Put());
    const Status expected = c.sWineReason ? Expected(c.eOurs, c.eWine, c.sWineReason) : c.eOurs;
    EXPECT_EQ(status, expected);
    // A refused call must leave the handle null, and a successful one must set it.
    EXPECT_EQ(bitmap.Get() != nullptr, status == Ok);
}

INSTANTIATE_TEST_SUITE_P(Cases, CreateBitmap, ::testing::ValuesIn(kCreateCases),
                         [](const ::testing::TestParamInfo<CreateCase>& info) {
                             // Test names may not hold spaces or punctuation, so "24-bit format"
                             // becomes "24bitformat". The shortened names must still differ from
                             // one another.
                             std::string name;
                             for (const char* p = info.param.sName; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

class Bitmaps : public GdiplusFixture { };

TEST_F(Bitmaps, NullResultOrImageIsInvalid)
{
    EXPECT_EQ(GdipCreateBitmapFromScan0(4, 2, 0, PixelFormat32bppARGB, nullptr, nullptr), InvalidParameter);
    UINT size = 0;
    EXPECT_EQ(GdipGetImageWidth(nullptr, &size), InvalidParameter);
    EXPECT_EQ(GdipGetImageHeight(nullptr, &size), InvalidParameter);
    EXPECT_EQ(GdipDisposeImage(nullptr), InvalidParameter);
    // With a real bitmap, the null result pointer is the only bad argument left.
    CBitmapOwner bitmap = MakeBitmap(4, 2, 0u);
    EXPECT_EQ(GdipGetImageWidth(bitmap.Get(), nullptr), InvalidParameter);
    EXPECT_EQ(GdipGetImageHeight(bitmap.Get(), nullptr), InvalidParameter);
}

TEST_F(Bitmaps, FreshBitmapIsTransparentBlackOfItsSize)
{
    CBitmapOwner bitmap;
    ASSERT_EQ(GdipCreateBitmapFromScan0(5, 3, 0, PixelFormat32bppARGB, nullptr, bitmap.Put()), Ok);
    UINT w = 0;
    UINT h = 0;
    EXPECT_EQ(GdipGetImageWidth(bitmap.Get(), &w), Ok);
    EXPECT_EQ(GdipGetImageHeight(bitmap.Get(), &h), Ok);
    EXPECT_EQ(w, 5u);
    EXPECT_EQ(h, 3u);
    EXPECT_EQ(Table(ReadPixels(bitmap.Get()), 5), Table(Pixels(15, 0u), 5));
}

// A bitmap made after another of its size was drawn on and disposed of starts
// transparent black all the same (large pixel memory is handed out again).
TEST_F(Bitmaps, BitmapAfterADisposedOneStartsTransparentBlack)
{
    constexpr int w = 1024, h = 512;
    // The first round leaves white pixels in the memory it gives back; the second would show them
    // if that memory were reused without clearing.
    for (int round = 0; round < 2; ++round) {
        CBitmapOwner bitmap;
        ASSERT_EQ(GdipCreateBitmapFromScan0(w, h, 0, PixelFormat32bppARGB, nullptr, bitmap.Put()), Ok);
        const Pixels pixels = ReadPixels(bitmap.Get());
        // Counting gives one number on failure instead of a listing of 524288 pixels.
        std::size_t coloured = 0;
        for (ARGB pixel : pixels)
            coloured += pixel != 0;
        EXPECT_EQ(coloured, 0u) << "round " << round;
        CGraphicsOwner graphics(bitmap.Get());
        EXPECT_EQ(GdipGraphicsClear(graphics.Get(), 0xFFFFFFFF), Ok);
    }
}

// A fresh bitmap, made where a disposed one of its size was painted white, reads as
// transparent black to every kind of first use: what the use writes is all that shows.
constexpr int kFreshWidth = 256, kFreshHeight = 128;

// Opaque pixels of many colours, every fifth one transparent white.
Pixels FreshTestPicture()
{
    Pixels picture(static_cast<std::size_t>(kFreshWidth) * kFreshHeight);
    // Transparent white has colour bits under a zero alpha, so a draw that copies it instead of
    // blending leaves 0x00FFFFFF where 0 is expected. For i = 1 the product is 0x9E3779B1, which
    // gives the opaque pixel 0xFF9E3779.
    for (std::size_t i = 0; i < picture.size(); ++i)
        picture[i] = i % 5 == 0 ? 0x00FFFFFFu : 0xFF000000u | static_cast<ARGB>(i * 2654435761u >> 8);
    return picture;
}

// The picture drawn at (dx, dy) onto transparent black: its transparent pixels leave 0.
Pixels DrawnOntoClear(const Pixels& picture, int dx, int dy)
{
    Pixels expected(picture.size(), 0u);
    // The loops start at the offset, so dx and dy must not be negative. With both at 1, row 0 and
    // column 0 stay 0, and the picture's last row and column fall outside.
    for (int y = dy; y < kFreshHeight; ++y)
        for (int x = dx; x < kFreshWidth; ++x) {
            const ARGB pixel = picture[static_cast<std::size_t>(y - dy) * kFreshWidth + x - dx];
            // The picture's alpha is either 0 or 255, so blending comes down to a choice between
            // the pixel and the background.
            expected[static_cast<std::size_t>(y) * kFreshWidth + x] = (pixel >> 24) != 0 ? pixel : 0u;
        }
    return expected;
}

// The graphics and the source are released on return, so neither is still open when the test reads
// the bitmap. The target must be kFreshWidth by kFreshHeight, the size DrawnOntoClear assumes.
void DrawAt(Gdiplus::GpBitmap* bitmap, const Pixels& picture, int dx, int dy)
{
    CBitmapOwner source = MakeBitmap(kFreshWidth, kFreshHeight, picture);
    CGraphicsOwner graphics(bitmap);
    EXPECT_EQ(GdipDrawImage(graphics.Get(), source.Get(), static_cast<float>(dx), static_cast<float>(dy)), Ok);
}

// A use gets its own copy of the picture and may hand it on as a buffer. pUse is a plain function
// pointer, so the lambdas in the table cannot capture anything.
struct FirstUse {
    const char* sName;
    // Uses the bitmap with the picture; returns what it must then hold.
    Pixels (*pUse)(Gdiplus::GpBitmap* bitmap, Pixels picture);
};

// An entry must not touch the bitmap before the use it names. "read" does nothing itself, because
// the test's own ReadPixels is then the first use.
const FirstUse kFirstUses[] = {
    {"read", [](Gdiplus::GpBitmap*, Pixels picture) { return Pixels(picture.size(), 0u); }},
    {"flip",
     [](Gdiplus::GpBitmap* bitmap, Pixels picture) {
         EXPECT_EQ(GdipImageRotateFlip(bitmap, Gdiplus::RotateNoneFlipY), Ok);
         return Pixels(picture.size(), 0u);
     }},
    {"clear to white, then to transparent",
     [](Gdiplus::GpBitmap* bitmap, Pixels picture) {
         CGraphicsOwner graphics(bitmap);
         EXPECT_EQ(GdipGraphicsClear(graphics.Get(), 0xFFFFFFFF), Ok);
         // Clearing has to replace the pixels: blending a fully transparent colour over white
         // would leave white.
         EXPECT_EQ(GdipGraphicsClear(graphics.Get(), 0), Ok);
         return Pixels(picture.size(), 0u);
     }},
    {"write-only lock of the whole into a caller's buffer",
     [](Gdiplus::GpBitmap* bitmap, Pixels picture) {
         // Scan0 and Stride are inputs here because of the user-buffer flag, with 256 pixels of 4
         // bytes making a stride of 1024. The pixels reach the bitmap at the unlock, so picture
         // must stay alive until then.
         Gdiplus::BitmapData data;
         data.Width = kFreshWidth, data.Height = kFreshHeight, data.Stride = 4 * kFreshWidth;
         data.PixelFormat = PixelFormat32bppARGB, data.Scan0 = picture.data();
         const Gdiplus::Rect whole(0, 0, kFreshWidth, kFreshHeight);
         EXPECT_EQ(GdipBitmapLockBits(bitmap, &whole, Gdiplus::ImageLockModeWrite | Gdiplus::ImageLockModeUserInputBuf,
                                      PixelFormat32bppARGB, &data),
                   Ok);
         EXPECT_EQ(GdipBitmapUnlockBits(bitmap, &data), Ok);
         return picture; // as it is, transparent pixels included
     }},
    {"draw of a picture of its size", [](Gdiplus::GpBitmap* bitmap, Pixels picture) {
         DrawAt(bitmap, picture, 0, 0);
         return DrawnOntoClear(picture, 0, 0);
     }},
    {"draw of a picture one pixel in", [](Gdiplus::GpBitmap* bitmap, Pixels picture) {
         // The draw misses row 0 and column 0, 383 pixels in all, which must read as 0 although
         // nothing wrote them.
         DrawAt(bitmap, picture, 1, 1);
         return DrawnOntoClear(picture, 1, 1);
     }},
};

TEST_F(Bitmaps, FirstUsesOfAFreshBitmapSeeTransparentBlack)
{
    for (const FirstUse& use : kFirstUses) {
        {
            // The block ends before the next bitmap is made, so the white memory is free to be
            // handed out again. The graphics, declared later, goes before its bitmap.
            CBitmapOwner painted;
            ASSERT_EQ(GdipCreateBitmapFromScan0(kFreshWidth, kFreshHeight, 0, PixelFormat32bppARGB, nullptr,
                                                painted.Put()),
                      Ok);
            CGraphicsOwner graphics(painted.Get());
            EXPECT_EQ(GdipGraphicsClear(graphics.Get(), 0xFFFFFFFF), Ok);
        }
        CBitmapOwner bitmap;
        ASSERT_EQ(GdipCreateBitmapFromScan0(kFreshWidth, kFreshHeight, 0, PixelFormat32bppARGB, nullptr, bitmap.Put()),
                  Ok);
        // The use has to run before ReadPixels, or the read would be the first use in each case.
        const Pixels expected = use.pUse(bitmap.Get(), FreshTestPicture());
        const Pixels actual = ReadPixels(bitmap.Get());
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < actual.size(); ++i)
            wrong += actual[i] != expected[i];
        EXPECT_EQ(wrong, 0u) << use.sName;
    }
}

// A 4 x 2 bitmap over a buffer whose rows are 5 pixels apart: the bitmap shows the
// buffer, and drawing on the bitmap changes the buffer inside the rows only.
TEST_F(Bitmaps, CallerBufferIsReadAndWrittenInPlace)
{
    // The fifth pixel of each row is padding, since a stride of 20 bytes holds 5 pixels and the
    // bitmap is 4 wide. Its distinct values reveal a write past the row's end. The second row's
    // alpha of 0x80 shows that half-transparent colours are read back unchanged.
    Pixels buffer = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0x12345678,
                     0x80000005, 0x80000006, 0x80000007, 0x80000008, 0x9ABCDEF0};
    CBitmapOwner bitmap;
    ASSERT_EQ(
        GdipCreateBitmapFromScan0(4, 2, 20, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(buffer.data()), bitmap.Put()),
        Ok);
    EXPECT_EQ(
        Table(ReadPixels(bitmap.Get()), 4),
        Table({0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0x80000005, 0x80000006, 0x80000007, 0x80000008}, 4));
    {
        CGraphicsOwner graphics(bitmap.Get());
        // The colour is partly transparent, so the expected buffer holds it only if the clear
        // stores it as given instead of blending it with the old pixels.
        EXPECT_EQ(GdipGraphicsClear(graphics.Get(), 0x40FF8000), Ok);
    }
    EXPECT_EQ(Table(buffer, 5), Table({0x40FF8000, 0x40FF8000, 0x40FF8000, 0x40FF8000, 0x12345678, 0x40FF8000,
                                       0x40FF8000, 0x40FF8000, 0x40FF8000, 0x9ABCDEF0},
                                      5));
}

// Creating a bitmap needs an active start-up; this test starts none.
TEST(BitmapsWithoutStartup, NeedGdiplusStarted)
{
    // The owner is needed even here, because the call succeeds on Wine and the bitmap must then be
    // released.
    CBitmapOwner bitmap;
    EXPECT_EQ(GdipCreateBitmapFromScan0(4, 2, 0, PixelFormat32bppARGB, nullptr, bitmap.Put()),
              Expected(Gdiplus::GdiplusNotInitialized, Ok, "Wine's flat calls do not check for a start-up"));
}

} // namespace
} // namespace GdiplusTest
