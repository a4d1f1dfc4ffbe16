// The converter's windows: a window of a conversion into a whole that is never made has,
// byte for byte, the whole's bytes there, for every code and for enlargements and
// reductions; windows outside the whole, at odd places or of a whole too large are
// refused; SetDefaults forgets the window.
#include "CodedFrames.h"
#include "PixelTestSupport.h"

#include <algorithm>
#include <cstring>

namespace {

struct Window {
    LONG m_nLeft, m_nTop, m_nWidth, m_nHeight;
};

// Converts source to code at width x height, whole or (pWindow) that window of it.
ComPtr<IVideoFrame> Convert(IVideoFrame* source, LONG code, LONG width, LONG height, const Window* pWindow,
                            HRESULT hrExpected = S_OK)
{
    ComPtr<IVideoFormat> format;
    ComPtr<IFrameConverter> converter;
    EXPECT_HR(S_OK, CoCreateInstance(CLSID_CVideoFormat, nullptr, CLSCTX_ALL, IID_IVideoFormat, format.PutVoid()));
    EXPECT_HR(S_OK, CoCreateInstance(CLSID_CFrameConverter, nullptr, CLSCTX_ALL, IID_IFrameConverter,
                                     converter.PutVoid()));
    if (!format || !converter)
        return nullptr;
    format->SetWidth(width);
    format->SetHeight(height);
    format->SetColorSpace(code);
    if (pWindow) {
        const ComPtr<IVideoFormatWindow> window = format.Query<IVideoFormatWindow>();
        EXPECT_TRUE(window) << "the description takes a window";
        if (!window)
            return nullptr;
        EXPECT_HR(S_OK, window->SetWindow(pWindow->m_nLeft, pWindow->m_nTop, pWindow->m_nWidth, pWindow->m_nHeight));
    }
    EXPECT_HR(S_OK, converter->SetFormat(format.Get()));
    ComPtr<IUnknown> result;
    EXPECT_HR(hrExpected, converter->Convert(source, result.Put()));
    return result.Query<IVideoFrame>();
}

// Plane p of a frame of the layout: bytes per pixel pair (so that packed 4:2:2 counts
// whole pairs) and rows per plane row.
struct PlaneShape {
    LONG m_nPairBytes;
    LONG m_nRowsPerRow;
};

PlaneShape ShapeOf(LONG layout, int plane)
{
    switch (layout) {
    case CSP_BGRA: return {8, 1};
    case CSP_BGR: return {6, 1};
    case CSP_YUY2:
    case CSP_UYVY: return {4, 1};
    default: return plane == 0 ? PlaneShape{2, 1} : PlaneShape{1, 2};
    }
}

// Every byte of the window frame equals the whole frame's byte at its place.
void ExpectWindowOfWhole(IVideoFrame* whole, IVideoFrame* part, const Window& w)
{
    const FrameView oWhole = ViewOf(whole), oPart = ViewOf(part);
    ASSERT_EQ(oPart.Width(), w.m_nWidth);
    ASSERT_EQ(oPart.Height(), w.m_nHeight);
    ASSERT_EQ(oPart.Layout(), oWhole.Layout());
    for (int plane = 0; plane < oPart.PlaneCount(); ++plane) {
        const PlaneShape shape = ShapeOf(oPart.Layout(), plane);
        const LONG rows = (w.m_nHeight + shape.m_nRowsPerRow - 1) / shape.m_nRowsPerRow;
        const bool packedPairs = oPart.Layout() == CSP_YUY2 || oPart.Layout() == CSP_UYVY;
        // The bytes of the window's pixels. A packed 4:2:2 row of odd width ends in a pair
        // whose second luma lies past the window: that byte alone is the window's own.
        const std::size_t bytes = packedPairs ? std::size_t(w.m_nWidth + 1) / 2 * 4
                                              : (std::size_t(w.m_nWidth) * shape.m_nPairBytes + 1) / 2;
        const std::size_t padLuma = oPart.Layout() == CSP_YUY2 ? bytes - 2 : bytes - 1;
        const std::size_t offset = std::size_t(w.m_nLeft) / 2 * shape.m_nPairBytes;
        for (LONG y = 0; y < rows; ++y) {
            const BYTE* a = oPart.Row(plane, y);
            const BYTE* b = oWhole.Row(plane, w.m_nTop / shape.m_nRowsPerRow + y) + offset;
            for (std::size_t i = 0; i < bytes; ++i)
                if (!(packedPairs && w.m_nWidth % 2 && i == padLuma))
                    ASSERT_EQ(a[i], b[i]) << "plane " << plane << ", row " << y << ", byte " << i;
        }
    }
}

} // namespace

class ConverterWindow : public MediaTest {};

TEST_F(ConverterWindow, WindowHasTheWholesBytes)
{
    struct Case {
        LONG sourceWidth, sourceHeight, wholeWidth, wholeHeight;
        Window window;
    };
    const Case cases[] = {
        {17, 13, 640, 480, {100, 40, 37, 21}},  // enlarged
        {17, 13, 640, 480, {0, 0, 2, 2}},       // at the corner
        {17, 13, 640, 480, {602, 458, 38, 22}}, // to the far edges
        {64, 48, 30, 20, {4, 2, 13, 15}},       // reduced
        {16, 12, 16, 12, {2, 2, 9, 7}},         // the source's own size
        {9, 7, 1500, 760, {800, 700, 41, 60}},  // across 720 lines: another YUV matrix
    };
    TestRandom random(4242);
    for (const Case& c : cases) {
        BgraPicture picture = NewPicture(c.sourceWidth, c.sourceHeight);
        random.Fill(picture.m_oPixels.data(), picture.m_oPixels.size());
        for (LONG from : kCodes) {
            const ComPtr<IVideoFrame> source = CodedFrameOf(picture, from);
            ASSERT_TRUE(source);
            for (LONG to : {from, LONG{CSP_BGRA}, LONG{CSP_I420}}) {
                SCOPED_TRACE(testing::Message() << CodeName{from} << " to " << CodeName{to} << ", " << c.sourceWidth
                                                << "x" << c.sourceHeight << " to " << c.wholeWidth << "x"
                                                << c.wholeHeight << ", window at " << c.window.m_nLeft << ","
                                                << c.window.m_nTop);
                // Between YUV and RGB a reduction converts colours at the window's size,
                // where its edges lack their outer chroma neighbours: enlargements only.
                const bool sameFamily = IsRgbCode(from) == IsRgbCode(to);
                if (!sameFamily && c.wholeWidth * c.wholeHeight < c.sourceWidth * c.sourceHeight)
                    continue;
                const ComPtr<IVideoFrame> whole = Convert(source.Get(), to, c.wholeWidth, c.wholeHeight, nullptr);
                const ComPtr<IVideoFrame> part = Convert(source.Get(), to, c.wholeWidth, c.wholeHeight, &c.window);
                ASSERT_TRUE(whole && part);
                EXPECT_NE(part.Get(), source.Get()) << "a window is always a new frame";
                ExpectWindowOfWhole(whole.Get(), part.Get(), c.window);
            }
        }
    }
}

TEST_F(ConverterWindow, RefusesWindowsItCannotMake)
{
    const ComPtr<IVideoFrame> source = FrameOfPicture(Gradient(8, 8));
    const LONG kHuge = LONG{1} << 29;
    struct Case {
        const char* sName;
        LONG wholeWidth, wholeHeight;
        Window window;
    };
    const Case cases[] = {
        {"odd left", 100, 100, {1, 0, 10, 10}},
        {"odd top", 100, 100, {0, 3, 10, 10}},
        {"past the right edge", 100, 100, {92, 0, 10, 10}},
        {"past the bottom", 100, 100, {0, 92, 10, 10}},
        {"negative", 100, 100, {-2, 0, 10, 10}},
        {"no height", 100, 100, {0, 0, 10, 0}},
        {"a whole too large", kHuge + 2, 100, {0, 0, 10, 10}},
        {"a window too large", kHuge, kHuge, {0, 0, (LONG{1} << 20) + 2, 10}},
        {"no whole", 0, 100, {0, 0, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName);
        EXPECT_FALSE(Convert(source.Get(), CSP_BGRA, c.wholeWidth, c.wholeHeight, &c.window, E_INVALIDARG));
    }
    // A whole far beyond what a frame may be, of which a small window is made.
    const Window lastCorner{kHuge - 20, kHuge - 20, 20, 20};
    const ComPtr<IVideoFrame> corner = Convert(source.Get(), CSP_BGRA, kHuge, kHuge, &lastCorner);
    ASSERT_TRUE(corner);
    const BgraPicture picture = PictureOfFrame(corner.Get());
    EXPECT_EQ(0, std::memcmp(picture.At(19, 19), Gradient(8, 8).At(7, 7), 4)) << "the source's last pixel";
}

TEST_F(ConverterWindow, SetDefaultsForgetsTheWindow)
{
    ComPtr<IVideoFormat> format;
    ASSERT_HR(S_OK, CoCreateInstance(CLSID_CVideoFormat, nullptr, CLSCTX_ALL, IID_IVideoFormat, format.PutVoid()));
    const ComPtr<IVideoFormatWindow> window = format.Query<IVideoFormatWindow>();
    ASSERT_TRUE(window);
    LONG l = -1, t = -1, w = -1, h = -1;
    ASSERT_HR(S_OK, window->GetWindow(&l, &t, &w, &h));
    EXPECT_EQ((std::vector<LONG>{l, t, w, h}), (std::vector<LONG>{0, 0, 0, 0})) << "the whole at first";
    ASSERT_HR(S_OK, window->SetWindow(2, 4, 6, 8));
    ASSERT_HR(S_OK, window->GetWindow(&l, &t, &w, &h));
    EXPECT_EQ((std::vector<LONG>{l, t, w, h}), (std::vector<LONG>{2, 4, 6, 8}));
    ASSERT_HR(S_OK, format->SetDefaults());
    ASSERT_HR(S_OK, window->GetWindow(&l, &t, &w, &h));
    EXPECT_EQ((std::vector<LONG>{l, t, w, h}), (std::vector<LONG>{0, 0, 0, 0}));
    EXPECT_HR(E_POINTER, window->GetWindow(nullptr, &t, &w, &h));
}
