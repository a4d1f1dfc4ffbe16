// Frames of every colour-space code for the converter and compositor tests, and BGRA
// pictures to fill and compare them with. Frames are made through the class table
// (MediaTest registers it); pixels are read and written through FrameView.
#pragma once

#include "MediaTest.h"

#include "frame/FrameLayout.h"
#include "frame/FrameView.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <vector>

inline constexpr LONG kLayouts[] = {CSP_I420, CSP_YV12, CSP_YUY2, CSP_UYVY, CSP_BGRA, CSP_BGR};
// Every code in both row orders.
inline constexpr LONG kCodes[] = {CSP_I420,
                                  CSP_YV12,
                                  CSP_YUY2,
                                  CSP_UYVY,
                                  CSP_BGRA,
                                  CSP_BGR,
                                  CSP_I420 | CSP_VFLIP,
                                  CSP_YV12 | CSP_VFLIP,
                                  CSP_YUY2 | CSP_VFLIP,
                                  CSP_UYVY | CSP_VFLIP,
                                  CSP_BGRA | CSP_VFLIP,
                                  CSP_BGR | CSP_VFLIP};

inline bool IsRgbCode(LONG code) { return (code & CSP_LAYOUT_MASK) == CSP_BGRA || (code & CSP_LAYOUT_MASK) == CSP_BGR; }

struct CodeName {
    LONG m_nCode;
    friend std::ostream& operator<<(std::ostream& out, CodeName c)
    {
        const char* names[] = {"I420", "YV12", "YUY2", "UYVY", "BGRA", "BGR"};
        const LONG layouts[] = {CSP_I420, CSP_YV12, CSP_YUY2, CSP_UYVY, CSP_BGRA, CSP_BGR};
        for (int i = 0; i < 6; ++i)
            if ((c.m_nCode & CSP_LAYOUT_MASK) == layouts[i])
                return out << names[i] << ((c.m_nCode & CSP_VFLIP) ? " bottom-up" : "");
        return out << "code 0x" << std::hex << c.m_nCode << std::dec;
    }
};

// A picture as the tests see it: BGRA pixels, top row first, no padding.
struct BgraPicture {
    LONG m_nWidth = 0;
    LONG m_nHeight = 0;
    std::vector<BYTE> m_oPixels;
    BYTE* At(LONG x, LONG y) { return &m_oPixels[4 * (std::size_t(y) * m_nWidth + x)]; }
    const BYTE* At(LONG x, LONG y) const { return &m_oPixels[4 * (std::size_t(y) * m_nWidth + x)]; }
    bool operator==(const BgraPicture&) const = default;
};

inline BgraPicture NewPicture(LONG width, LONG height)
{
    return {width, height, std::vector<BYTE>(4 * std::size_t(width) * std::size_t(height))};
}

// Smooth colours well inside the gamut of limited-range YUV, alpha 255, changing by at
// most three levels from pixel to pixel whatever the size: what chroma subsampling keeps.
inline BgraPicture Gradient(LONG width, LONG height)
{
    // 0, 1, ..., period, period - 1, ...: continuous, so that interpolation follows it.
    const auto triangle = [](LONG v, LONG period) { return v % (2 * period) < period ? v % period : period - v % period; };
    BgraPicture picture = NewPicture(width, height);
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x) {
            BYTE* p = picture.At(x, y);
            p[0] = static_cast<BYTE>(50 + 2 * triangle(x, 70));
            p[1] = static_cast<BYTE>(60 + 3 * triangle(y, 40));
            p[2] = static_cast<BYTE>(190 - triangle(x + y, 120));
            p[3] = 255;
        }
    return picture;
}

// A frame of the code and size with its planes laid out in a zeroed buffer of its own.
inline ComPtr<IVideoFrame> NewCodedFrame(LONG code, LONG width, LONG height)
{
    ComPtr<IVideoFrame> frame = NewFrame();
    if (!frame)
        return frame;
    EXPECT_HR(S_OK, frame->SetColorSpace(code));
    EXPECT_HR(S_OK, frame->SetWidth(width));
    EXPECT_HR(S_OK, frame->SetHeight(height));
    EXPECT_HR(S_OK, frame->AllocateBuffer(static_cast<LONG>(FrameLayout::BytesNeeded(code, width, height))));
    return frame;
}

inline FrameView ViewOf(IVideoFrame* frame)
{
    FrameView view;
    EXPECT_HR(S_OK, FrameView::Read(frame, view));
    return view;
}

// A BGRA frame (CSP_BGRA, either row order) of the picture.
inline ComPtr<IVideoFrame> FrameOfPicture(const BgraPicture& picture, LONG code = CSP_BGRA)
{
    ComPtr<IVideoFrame> frame = NewCodedFrame(code, picture.m_nWidth, picture.m_nHeight);
    if (!frame)
        return frame;
    const FrameView view = ViewOf(frame.Get());
    for (LONG y = 0; y < picture.m_nHeight; ++y)
        std::copy_n(picture.At(0, y), 4 * std::size_t(picture.m_nWidth), view.Row(0, y));
    return frame;
}

// The picture of a BGRA frame.
inline BgraPicture PictureOfFrame(IVideoFrame* frame)
{
    const FrameView view = ViewOf(frame);
    EXPECT_EQ(CSP_BGRA, view.Layout());
    BgraPicture picture = NewPicture(view.Width(), view.Height());
    if (view.Layout() == CSP_BGRA)
        for (LONG y = 0; y < view.Height(); ++y)
            std::copy_n(view.Row(0, y), 4 * std::size_t(view.Width()), picture.At(0, y));
    return picture;
}

// The largest difference of any colour channel (alpha too when withAlpha).
inline int MaxDifference(const BgraPicture& a, const BgraPicture& b, bool withAlpha = true)
{
    if (a.m_nWidth != b.m_nWidth || a.m_nHeight != b.m_nHeight)
        return 256;
    int worst = 0;
    for (std::size_t i = 0; i < a.m_oPixels.size(); ++i)
        if (withAlpha || i % 4 != 3)
            worst = std::max(worst, std::abs(int(a.m_oPixels[i]) - int(b.m_oPixels[i])));
    return worst;
}

// Converts through a converter of the class table: a frame of the code and size.
inline ComPtr<IVideoFrame> ConvertFrame(IVideoFrame* source, LONG code, LONG width, LONG height)
{
    ComPtr<IVideoFormat> format;
    ComPtr<IFrameConverter> converter;
    EXPECT_HR(S_OK, CoCreateInstance(CLSID_CVideoFormat, nullptr, CLSCTX_ALL, IID_IVideoFormat, format.PutVoid()));
    EXPECT_HR(S_OK, CoCreateInstance(CLSID_CFrameConverter, nullptr, CLSCTX_ALL, IID_IFrameConverter,
                                     converter.PutVoid()));
    if (!format || !converter)
        return nullptr;
    EXPECT_HR(S_OK, format->SetWidth(width));
    EXPECT_HR(S_OK, format->SetHeight(height));
    EXPECT_HR(S_OK, format->SetColorSpace(code));
    EXPECT_HR(S_OK, converter->SetFormat(format.Get()));
    ComPtr<IUnknown> result;
    EXPECT_HR(S_OK, converter->Convert(source, result.Put()));
    return result.Query<IVideoFrame>();
}

// A frame of the code showing the picture (converted from BGRA), and its picture as the
// library decodes it.
inline ComPtr<IVideoFrame> CodedFrameOf(const BgraPicture& picture, LONG code)
{
    ComPtr<IVideoFrame> bgra = FrameOfPicture(picture);
    return bgra ? ConvertFrame(bgra.Get(), code, picture.m_nWidth, picture.m_nHeight) : nullptr;
}

inline BgraPicture DecodedPicture(IVideoFrame* frame)
{
    const FrameView view = ViewOf(frame);
    ComPtr<IVideoFrame> bgra = ConvertFrame(frame, CSP_BGRA, view.Width(), view.Height());
    return bgra ? PictureOfFrame(bgra.Get()) : BgraPicture{};
}
