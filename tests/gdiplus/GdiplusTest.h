// Helpers of the GDI+ behaviour tests, which run against our subset on Linux and against
// Wine's GDI+ under Windows builds: a fixture that starts GDI+, owners of bitmaps and
// graphics, pixel tables in and out, and the one place that says which GDI+ answers.
#pragma once

#include <orbel/Platform.h>

#include <orbel/Gdiplus.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace GdiplusTest {

using Gdiplus::ARGB;
using Pixels = std::vector<ARGB>;

#ifdef _WIN32
inline constexpr bool kWineGdiplus = true;
#else
inline constexpr bool kWineGdiplus = false;
#endif

void NoteWineDifference(const char* reason);

// What the GDI+ under test answers: ours, or Wine's where Wine is known to differ, for
// the reason given. Each reason met is listed once at the end of a Wine run.
template <class T> T Expected(T ours, T wine, const char* reason)
{
    if (kWineGdiplus)
        NoteWineDifference(reason);
    return kWineGdiplus ? wine : ours;
}

// Why Wine's turned and sub-pixel drawings differ from the subset's by up to a pixel.
inline constexpr const char* kWineWholeCentres =
    "Wine puts pixel centres on whole coordinates (PixelOffsetModeNone) and keeps only pixels whose centre is inside "
    "the drawn area, so a turned or sub-pixel picture lands up to a pixel over and may lose a row or column";

// Starts GDI+ for each test and shuts it down after it.
class GdiplusFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    ULONG_PTR m_nToken = 0;
};

// Owns one bitmap handle.
class CBitmapOwner {
public:
    CBitmapOwner() = default;
    explicit CBitmapOwner(Gdiplus::GpBitmap* p)
        : m_p(p)
    {
    }
    CBitmapOwner(CBitmapOwner&& other) noexcept
        : m_p(other.m_p)
    {
        other.m_p = nullptr;
    }
    CBitmapOwner& operator=(CBitmapOwner&& other) noexcept;
    ~CBitmapOwner();
    Gdiplus::GpBitmap* Get() const { return m_p; }
    Gdiplus::GpBitmap** Put();

private:
    Gdiplus::GpBitmap* m_p = nullptr;
};

// Owns one graphics handle, made on a bitmap.
class CGraphicsOwner {
public:
    explicit CGraphicsOwner(Gdiplus::GpBitmap* bitmap);
    CGraphicsOwner(const CGraphicsOwner&) = delete;
    CGraphicsOwner& operator=(const CGraphicsOwner&) = delete;
    ~CGraphicsOwner();
    Gdiplus::GpGraphics* Get() const { return m_p; }

private:
    Gdiplus::GpGraphics* m_p = nullptr;
};

// A bitmap of its own memory holding pixels (row by row, width w); fails the test when
// it cannot be made.
CBitmapOwner MakeBitmap(int w, int h, const Pixels& pixels);
CBitmapOwner MakeBitmap(int w, int h, ARGB fill);
// The bitmap's pixels row by row, read through a lock.
Pixels ReadPixels(Gdiplus::GpBitmap* bitmap);

// Pixels as a hexadecimal table of rows w wide, so that a failed comparison shows both.
std::string Table(const Pixels& pixels, int w);
// The largest difference of one channel between two pictures of the same size.
int LargestChannelDifference(const Pixels& a, const Pixels& b);

// The placement transform: centre (cx, cy), turned by angle degrees, for a picture w x h.
void Place(Gdiplus::GpGraphics* graphics, double cx, double cy, double angle, int w, int h);

} // namespace GdiplusTest
