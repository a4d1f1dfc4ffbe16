// Frames to bitmaps and pixels back to frames, on 2 x 2 pictures whose rows are told
// apart by their bytes.
#include "raster/CreateFrameFromPixels.h"
#include "raster/MediaTransform.h"
#include "support/RealFrames.h"
#include "support/ScopedClass.h"

#include <gtest/gtest.h>

namespace {

// Row A then row B, two pixels each.
const std::vector<BYTE> kRows = {1, 2, 3, 40, 5, 6, 7, 80, 9, 10, 11, 120, 13, 14, 15, 160};

// Copies row by row through the stride, taking w * 4 bytes from each, so padding after a row never
// reaches the result. When the lock gives no pixels the loop does not run and the result is empty,
// which fails any comparison with the 16 bytes of kRows.
std::vector<BYTE> BitmapPixels(const CGpBitmap& oBitmap)
{
    const auto [w, h] = ImageSize(oBitmap);
    const CGpBitmapLock oLock(oBitmap, w, h, Gdiplus::ImageLockModeRead);
    std::vector<BYTE> pixels;
    for (INT y = 0; oLock.Pixels() && y < h; ++y)
        pixels.insert(pixels.end(), oLock.Pixels() + y * oLock.Stride(), oLock.Pixels() + y * oLock.Stride() + w * 4);
    return pixels;
}

// The 8 is one row of two 4-byte pixels, so this holds only for pictures two pixels wide: kRows
// comes back starting 9, 10, 11, 120 and ending 5, 6, 7, 80.
std::vector<BYTE> RowsSwapped(const std::vector<BYTE>& rows)
{
    std::vector<BYTE> swapped(rows.begin() + 8, rows.end());
    swapped.insert(swapped.end(), rows.begin(), rows.begin() + 8);
    return swapped;
}

// GDI+ must run before a test makes its first bitmap, and shuts down only after the test body's
// locals are gone. The frame count taken in SetUp is the baseline for TearDown, so a frame that a
// test or the transform fails to release shows up as a difference.
class MediaTransformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Gdiplus::GdiplusStartupInput oInput;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&m_nToken, &oInput, nullptr), Gdiplus::Ok);
        m_nLiveFrames = OrbelMediaLiveFrames();
    }
    void TearDown() override
    {
        Gdiplus::GdiplusShutdown(m_nToken);
        EXPECT_EQ(OrbelMediaLiveFrames(), m_nLiveFrames);
    }

    ULONG_PTR m_nToken = 0;
    LONG m_nLiveFrames = 0;
    ScopedFrameClasses m_oClasses;
};

} // namespace

TEST_F(MediaTransformTest, CopyModeShowsThePictureTopRowFirst)
{
    // Both passes use the same buffer; only the flip flag differs. With CSP_VFLIP the buffer's
    // second row is the top of the picture, so the bitmap must start with 9, 10, 11, 120.
    for (const LONG code : {CSP_BGRA, CSP_BGRA | CSP_VFLIP}) {
        SCOPED_TRACE(code);
        ComPtr<IVideoFrame> frame = MakeFrame(2, 2, kRows, code);
        MediaTransform oTransform;
        const CGpBitmap oBitmap = oTransform.FrameToBitmap(frame.Get(), 0);
        ASSERT_TRUE(oBitmap);
        EXPECT_EQ(BitmapPixels(oBitmap), code == CSP_BGRA ? kRows : RowsSwapped(kRows));
        EXPECT_EQ(FramePixels(frame.Get()), kRows) << "the frame is only borrowed";
    }
}

TEST_F(MediaTransformTest, InPlaceModeDrawsIntoTheFramesOwnRows)
{
    ComPtr<IVideoFrame> frame = MakeFrame(2, 2, kRows, CSP_BGRA | CSP_VFLIP);
    MediaTransform oTransform;
    {
        const CGpBitmap oBitmap = oTransform.FrameToBitmap(frame.Get(), 1);
        ASSERT_TRUE(oBitmap);
        EXPECT_EQ(BitmapPixels(oBitmap), kRows) << "buffer order, no flip";
        const CGpGraphics oGraphics(oBitmap);
        ASSERT_TRUE(oGraphics);
        // The colour is ARGB, so its bytes lie in memory as 0x30, 0x20, 0x10, 0xFF, the order the
        // Fill below expects.
        ASSERT_EQ(Gdiplus::DllExports::GdipGraphicsClear(oGraphics.Get(), 0xFF102030), Gdiplus::Ok);
    }
    // Read after the inner block has ended, so the graphics and the bitmap over the frame's rows
    // are gone by then.
    EXPECT_EQ(FramePixels(frame.Get()), Fill(2, 2, 0x30, 0x20, 0x10, 0xFF));
}

TEST_F(MediaTransformTest, FramesThatGiveNoBitmap)
{
    MediaTransform oTransform;
    EXPECT_FALSE(oTransform.FrameToBitmap(nullptr, 0));
    ComPtr<IVideoFrame> empty;
    ASSERT_EQ(CoCreateInstance(CLSID_CVideoFrame, nullptr, CLSCTX_ALL, IID_IVideoFrame, empty.PutVoid()), S_OK);
    EXPECT_FALSE(oTransform.FrameToBitmap(empty.Get(), 0)) << "0 x 0";
    empty->SetWidth(4);
    empty->SetHeight(4);
    // 63 bytes where 4 x 4 pixels of 4 bytes need 64, so a size check that is off by one lets it
    // through.
    empty->AllocateBuffer(4 * 4 * 4 - 1);
    EXPECT_FALSE(oTransform.FrameToBitmap(empty.Get(), 0)) << "a buffer short of its rows";
    EXPECT_FALSE(oTransform.FrameToBitmap(empty.Get(), 1));
}

TEST_F(MediaTransformTest, CreateFrameFromPixels)
{
    ComPtr<IVideoFrame> frame;
    EXPECT_EQ(CreateFrameFromPixels(kRows.data(), 0, 2, &frame, 0), 0);
    EXPECT_EQ(CreateFrameFromPixels(kRows.data(), 2, -1, &frame, 0), 0);
    EXPECT_EQ(CreateFrameFromPixels(kRows.data(), 2, 2, nullptr, 0), 0);
    // The pixel pointer is null here, so the size has to be refused before any pixel is read. The
    // byte count would be close to 2^64.
    EXPECT_EQ(CreateFrameFromPixels(nullptr, 0x7FFFFFFF, 0x7FFFFFFF, &frame, 0), 0) << "too large for a frame";
    EXPECT_FALSE(frame);
    EXPECT_EQ(OrbelMediaLiveFrames(), m_nLiveFrames) << "nothing was created";

    for (const int32_t bottomUp : {0, 1}) {
        ASSERT_EQ(CreateFrameFromPixels(kRows.data(), 2, 2, &frame, bottomUp), 1);
        LONG code = 0, w = 0, h = 0, ax = 0, ay = 0;
        frame->GetColorSpace(&code);
        frame->GetWidth(&w);
        frame->GetHeight(&h);
        frame->GetAspectRatioX(&ax);
        frame->GetAspectRatioY(&ay);
        // bottomUp changes only the colour space code; the buffer below holds kRows in the same
        // order in both passes.
        EXPECT_EQ(code, bottomUp ? (CSP_BGRA | CSP_VFLIP) : CSP_BGRA);
        EXPECT_EQ(w, 2);
        EXPECT_EQ(h, 2);
        EXPECT_EQ(ax, 2);
        EXPECT_EQ(ay, 2);
        EXPECT_EQ(FramePixels(frame.Get()), kRows);
    }
    frame.Reset();
}
