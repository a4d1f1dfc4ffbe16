// Frames of other codes go through the converter on their way to a bitmap.
#include "FakeConverter.h"
#include "raster/MediaTransform.h"
#include "support/RealFrames.h"
#include "support/ScopedClass.h"

#include <gtest/gtest.h>

namespace {

// Starts GDI+ for each test and compares the number of live frames before and after it. The two
// class objects are members, so they exist before SetUp runs and outlast TearDown.
class ConversionTest : public ::testing::Test {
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
        // Locals of the test body are destroyed before TearDown, so a frame still counted here
        // beyond the starting number was leaked.
        EXPECT_EQ(OrbelMediaLiveFrames(), m_nLiveFrames);
    }

    ULONG_PTR m_nToken = 0;
    LONG m_nLiveFrames = 0;
    ScopedClass m_oFrames{CLSID_CVideoFrame, ScopedClass::MediaClass(CLSID_CVideoFrame).Get()};
    ScopedClass m_oFormats{CLSID_CVideoFormat, ScopedClass::MediaClass(CLSID_CVideoFormat).Get()};
};

// A 4 x 2 I420 frame: white luma, neutral chroma.
ComPtr<IVideoFrame> WhiteI420(LONG code = CSP_I420)
{
    ComPtr<IVideoFrame> frame;
    EXPECT_EQ(CoCreateInstance(CLSID_CVideoFrame, nullptr, CLSCTX_ALL, IID_IVideoFrame, frame.PutVoid()), S_OK);
    frame->SetColorSpace(code);
    frame->SetWidth(4);
    frame->SetHeight(2);
    frame->SetAspectRatioX(4);
    frame->SetAspectRatioY(2);
    // Eight luma bytes for 4 x 2 pixels, then two chroma planes of 2 x 1 samples, two bytes each.
    EXPECT_EQ(frame->AllocateBuffer(8 + 2 + 2), S_OK);
    BYTE* buffer = nullptr;
    frame->GetBuffer(&buffer);
    std::fill(buffer, buffer + 8, BYTE{235});
    std::fill(buffer + 8, buffer + 12, BYTE{128});
    return frame;
}

} // namespace

TEST_F(ConversionTest, OtherCodesBecomeOpaqueCopies)
{
    ScopedClass converters{CLSID_CFrameConverter, ScopedClass::MediaClass(CLSID_CFrameConverter).Get()};
    ComPtr<IVideoFrame> frame = WhiteI420();
    MediaTransform oTransform;
    // Both values of the flag have to give the same opaque white picture.
    for (const int32_t inPlace : {0, 1}) {
        const CGpBitmap oBitmap = oTransform.FrameToBitmap(frame.Get(), inPlace);
        ASSERT_TRUE(oBitmap);
        const auto [w, h] = ImageSize(oBitmap);
        EXPECT_EQ(w, 4);
        EXPECT_EQ(h, 2);
        const CGpBitmapLock oLock(oBitmap, w, h, Gdiplus::ImageLockModeRead);
        ASSERT_TRUE(oLock.Pixels());
        for (INT i = 0; i < 8; ++i) {
            // Rows are stepped by the lock's stride, which need not equal 16 bytes: pixel 6 is row
            // 1, column 2, at stride + 8.
            const BYTE* p = oLock.Pixels() + (i / 4) * oLock.Stride() + (i % 4) * 4;
            // Luma 235 is white in video range and expands to (235 - 16) * 255 / 219 = 255; the
            // tolerance of one leaves room for rounding.
            EXPECT_NEAR(p[0], 255, 1);
            EXPECT_EQ(p[3], 255);
        }
    }
    ComPtr<IUnknown> converted;
    ASSERT_TRUE(oTransform.ConvertFrame(frame.Get(), &converted));
    LONG code = 0, ax = 0, ay = 0;
    const ComPtr<IVideoFrame> result = converted.Query<IVideoFrame>();
    result->GetColorSpace(&code);
    result->GetAspectRatioX(&ax);
    result->GetAspectRatioY(&ay);
    // Only the layout bits are compared, so other bits set in the code do not matter.
    EXPECT_EQ(code & CSP_LAYOUT_MASK, CSP_BGRA);
    // The aspect ratio is carried over as set on the source, 4 to 2, and not reduced to 2 to 1.
    EXPECT_EQ(ax, 4);
    EXPECT_EQ(ay, 2);
}

TEST_F(ConversionTest, SourceHandedBackBecomesADuplicate)
{
    FakeConverterClass oConverters;
    ScopedClass converters{CLSID_CFrameConverter, &oConverters};
    ComPtr<IVideoFrame> frame = WhiteI420();
    MediaTransform oTransform;
    ComPtr<IUnknown> converted;
    ASSERT_TRUE(oTransform.ConvertFrame(frame.Get(), &converted));
    // COM guarantees one IUnknown pointer per object, so identity is tested on that interface;
    // pointers to other interfaces could differ for the same object.
    EXPECT_NE(converted.Get(), frame.Query<IUnknown>().Get()) << "never the caller's own object";
    std::vector<BYTE> original = FramePixels(frame.Get());
    std::vector<BYTE> copy = FramePixels(converted.Query<IVideoFrame>().Get());
    EXPECT_EQ(copy.size(), original.size());
}

TEST_F(ConversionTest, ConverterThatCannotBeCreatedIsNeverTriedAgain)
{
    FakeConverterClass oConverters;
    // Set before the transform is first used, so that its first attempt to create the converter
    // already fails.
    oConverters.m_bFailCreation = true;
    ScopedClass converters{CLSID_CFrameConverter, &oConverters};
    ComPtr<IVideoFrame> frame = WhiteI420();
    MediaTransform oTransform;
    EXPECT_FALSE(oTransform.FrameToBitmap(frame.Get(), 0));
    EXPECT_FALSE(oTransform.EnsureComponents());
    EXPECT_FALSE(oTransform.FrameToBitmap(frame.Get(), 0));
    // Two conversions and one EnsureComponents call share a single creation attempt: the transform
    // remembers the failure instead of repeating it for each frame.
    EXPECT_EQ(oConverters.m_nAttempts, 1);
    // A BGRA frame needs no conversion, so the same transform still has to serve it after the
    // failure.
    ComPtr<IVideoFrame> bgra = MakeFrame(1, 1, Fill(1, 1, 1, 2, 3, 4));
    EXPECT_TRUE(oTransform.FrameToBitmap(bgra.Get(), 0)) << "BGRA frames are still served";
}
