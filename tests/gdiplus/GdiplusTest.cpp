/*
 * Shared ground for the GDI+ tests: each fixture starts and shuts down the library around a test,
 * and owning wrappers release bitmaps and graphics when they leave scope. Pixels travel as
 * row-major ARGB vectors, written into a bitmap and read back through LockBits, then compared as
 * text or by channel. Reasons for accepted Wine differences collect in one process-wide
 * environment, which prints them when the run ends.
 */
#include "GdiplusTest.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace GdiplusTest {
namespace {

using namespace Gdiplus::DllExports;

// The reasons met in this run, printed when the run ends.
class CWineDifferences : public ::testing::Environment {
public:
    // The static local registers the environment once, on first use. It is a raw new because
    // googletest takes ownership of registered environments and deletes them itself.
    static CWineDifferences& Instance()
    {
        static auto* environment =
            static_cast<CWineDifferences*>(::testing::AddGlobalTestEnvironment(new CWineDifferences));
        return *environment;
    }
    // The set keeps one copy of each reason, so a difference met by many tests is printed once.
    void Note(const char* reason) { m_oReasons.insert(reason); }
    void TearDown() override
    {
        if (m_oReasons.empty())
            return;
        std::printf("Known differences of Wine's GDI+ met in this run:\n");
        for (const std::string& reason : m_oReasons)
            std::printf("  - %s\n", reason.c_str());
    }

private:
    std::set<std::string> m_oReasons;
};

// Registered before the tests run, so that its TearDown is called.
const bool kRegistered = (CWineDifferences::Instance(), true);

} // namespace

void NoteWineDifference(const char* reason) { CWineDifferences::Instance().Note(reason); }

void GdiplusFixture::SetUp()
{
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&m_nToken, &input, nullptr), Gdiplus::Ok);
}

void GdiplusFixture::TearDown() { Gdiplus::GdiplusShutdown(m_nToken); }

CBitmapOwner::~CBitmapOwner()
{
    if (m_p)
        GdipDisposeImage(m_p);
}

CBitmapOwner& CBitmapOwner::operator=(CBitmapOwner&& other) noexcept
{
    if (this != &other) {
        // Put releases the bitmap held so far. The self-assignment test must come first, or this
        // would dispose of the very bitmap being moved.
        Put();
        m_p = other.m_p;
        other.m_p = nullptr;
    }
    return *this;
}

Gdiplus::GpBitmap** CBitmapOwner::Put()
{
    if (m_p)
        GdipDisposeImage(m_p);
    // Cleared before the address goes out, so that a create call that fails without writing leaves
    // null, not a disposed pointer the destructor would dispose of again.
    m_p = nullptr;
    return &m_p;
}

CGraphicsOwner::CGraphicsOwner(Gdiplus::GpBitmap* bitmap)
{
    EXPECT_EQ(GdipGetImageGraphicsContext(bitmap, &m_p), Gdiplus::Ok);
}

CGraphicsOwner::~CGraphicsOwner()
{
    if (m_p)
        GdipDeleteGraphics(m_p);
}

// Needs at least w * h pixels, row by row: in a 6-wide bitmap, pixel (1, 1) is pixels[7]. On
// failure the test is marked failed and the bitmap comes back unfilled, possibly empty.
CBitmapOwner MakeBitmap(int w, int h, const Pixels& pixels)
{
    CBitmapOwner bitmap;
    EXPECT_EQ(GdipCreateBitmapFromScan0(w, h, 0, PixelFormat32bppARGB, nullptr, bitmap.Put()), Gdiplus::Ok);
    const Gdiplus::Rect whole(0, 0, w, h);
    Gdiplus::BitmapData data;
    if (!bitmap.Get() || GdipBitmapLockBits(bitmap.Get(), &whole, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB,
                                            &data) != Gdiplus::Ok) {
        ADD_FAILURE() << "cannot fill a " << w << " x " << h << " bitmap";
        return bitmap;
    }
    for (int y = 0; y < h; ++y) {
        // Stride counts bytes, so the row address is worked out on BYTE pointers before the cast
        // to ARGB.
        auto* row =
            reinterpret_cast<ARGB*>(static_cast<BYTE*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride);
        for (int x = 0; x < w; ++x)
            row[x] = pixels[static_cast<std::size_t>(y) * w + x];
    }
    GdipBitmapUnlockBits(bitmap.Get(), &data);
    return bitmap;
}

CBitmapOwner MakeBitmap(int w, int h, ARGB fill)
{
    return MakeBitmap(w, h, Pixels(static_cast<std::size_t>(w) * h, fill));
}

// If the lock fails, the result still has w * h entries, all zero, and the test is marked failed.
Pixels ReadPixels(Gdiplus::GpBitmap* bitmap)
{
    UINT w = 0;
    UINT h = 0;
    GdipGetImageWidth(bitmap, &w);
    GdipGetImageHeight(bitmap, &h);
    Pixels pixels(static_cast<std::size_t>(w) * h);
    const Gdiplus::Rect whole(0, 0, static_cast<INT>(w), static_cast<INT>(h));
    Gdiplus::BitmapData data;
    if (GdipBitmapLockBits(bitmap, &whole, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok) {
        ADD_FAILURE() << "cannot read the bitmap";
        return pixels;
    }
    for (UINT y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const ARGB*>(static_cast<const BYTE*>(data.Scan0) +
                                                        static_cast<std::ptrdiff_t>(y) * data.Stride);
        for (UINT x = 0; x < w; ++x)
            pixels[static_cast<std::size_t>(y) * w + x] = row[x];
    }
    GdipBitmapUnlockBits(bitmap, &data);
    return pixels;
}

std::string Table(const Pixels& pixels, int w)
{
    // The leading newline starts the grid on its own line in failure messages. The width must not
    // be zero, as it divides below.
    std::string text = "\n";
    char cell[12];
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        std::snprintf(cell, sizeof cell, "%08lx", static_cast<unsigned long>(pixels[i]));
        text += cell;
        text += (i + 1) % static_cast<std::size_t>(w) == 0 ? "\n" : " ";
    }
    return text;
}

int LargestChannelDifference(const Pixels& a, const Pixels& b)
{
    // Channels differ by at most 255, so 256 for unequal sizes exceeds every real difference.
    int largest = a.size() == b.size() ? 0 : 256;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            largest = std::max(
                largest, std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF)));
    return largest;
}

// Prepended steps act in reverse order of the calls: the picture's centre moves to the origin,
// turns there, then goes to (cx, cy). For 16 x 8 at (20.3, 19.6), point (8, 4) becomes (0, 0),
// then (20.3, 19.6), at any angle. A transform already set on the graphics acts after these.
void Place(Gdiplus::GpGraphics* graphics, double cx, double cy, double angle, int w, int h)
{
    EXPECT_EQ(GdipTranslateWorldTransform(graphics, static_cast<float>(cx), static_cast<float>(cy),
                                          Gdiplus::MatrixOrderPrepend),
              Gdiplus::Ok);
    EXPECT_EQ(GdipRotateWorldTransform(graphics, static_cast<float>(angle), Gdiplus::MatrixOrderPrepend), Gdiplus::Ok);
    EXPECT_EQ(GdipTranslateWorldTransform(graphics, static_cast<float>(-w * 0.5), static_cast<float>(-h * 0.5),
                                          Gdiplus::MatrixOrderPrepend),
              Gdiplus::Ok);
}

} // namespace GdiplusTest
