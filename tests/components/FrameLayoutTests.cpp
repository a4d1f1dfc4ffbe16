// The layout arithmetic: every code's planes, and sizes that are invalid or overflow.
#include "LayoutCases.h"

#include "frame/FrameLayout.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Typed as LONG, so adding to it would overflow; a case that needs one more widens it to 64 bits
// first.
constexpr LONG kMaxLong = 0x7FFFFFFF;

TEST(FrameLayout, LaysOutEveryCode)
{
    // The same table also drives the FrameView test on real frames, so a case changed or added
    // there is checked both as arithmetic and as rows in memory.
    for (const LayoutCase& c : kLayoutCases) {
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << c.m_nCode << std::dec << " " << c.m_nWidth << "x"
                                        << c.m_nHeight);
        FrameLayout::PlaneLayout layout;
        // Asserted because the checks below read what this call fills in; a refusal therefore ends
        // the whole test, not just this case.
        ASSERT_TRUE(FrameLayout::DefaultLayout(c.m_nCode, c.m_nWidth, c.m_nHeight, c.m_nStrides, layout));
        EXPECT_EQ(c.m_nPlanes, layout.m_nPlanes);
        EXPECT_EQ(c.m_nPlanes, FrameLayout::PlaneCount(c.m_nCode));
        EXPECT_EQ(c.m_nTotal, layout.m_nTotal);
        for (int plane = 0; plane < c.m_nPlanes; ++plane) {
            EXPECT_EQ(c.m_nOffsets[plane], layout.m_nOffsets[plane]) << "plane " << plane;
            EXPECT_EQ(c.m_nLaidStrides[plane], layout.m_nStrides[plane]) << "plane " << plane;
            // PlaneRows is given the picture's height, not the plane's, and does the halving for
            // chroma itself.
            EXPECT_EQ(c.m_nRows[plane], FrameLayout::PlaneRows(c.m_nCode, plane, c.m_nHeight)) << "plane " << plane;
        }
    }
}

TEST(FrameLayout, BytesNeededUsesDefaultStrides)
{
    struct Case {
        LONG m_nCode;
        LONG m_nWidth;
        LONG m_nHeight;
        std::int64_t m_nBytes;
    };
    // A width or height of 0 is valid and needs 0 bytes, which is distinct from kInvalid. Odd
    // planar sizes round chroma up: 641x479 has 321x240 chroma, so 307039 luma bytes plus twice
    // 77040 make 461119.
    const Case cases[] = {
        {CSP_BGRA, 640, 480, 640 * 480 * 4},
        {CSP_BGRA | CSP_VFLIP, 0, 5, 0},
        {CSP_BGR, 7, 0, 0},
        {CSP_I420, 641, 479, 641 * 479 + 2 * 321 * 240},
        // Just below the largest buffer: 16384 x 4 x 32767 = 2^31 - 2^16.
        {CSP_BGRA, 16384, 32767, 2147418112},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.m_nBytes, FrameLayout::BytesNeeded(c.m_nCode, c.m_nWidth, c.m_nHeight))
            << "code 0x" << std::hex << c.m_nCode << std::dec << " " << c.m_nWidth << "x" << c.m_nHeight;
}

TEST(FrameLayout, RefusesInvalidAndOversizedLayouts)
{
    struct Case {
        const char* m_sWhat;
        LONG m_nCode;
        LONG m_nWidth;
        LONG m_nHeight;
        // A stride of 0 asks for the default one, so {} leaves the code and the sizes as the only
        // grounds for refusal.
        LONG m_nStrides[3];
    };
    // The limits are met from just outside. A BGRA row of width 4 needs 16 bytes, so 15 is
    // refused; I420 of width 5 has chroma rows of 3, so 2 is refused. At 40000x40000 each I420
    // plane fits a LONG alone, but 1.6 and 0.8 thousand million bytes together do not.
    const Case cases[] = {
        {"code 0", 0, 4, 4, {}},
        {"unknown code", 3, 4, 4, {}},
        {"unknown bit", CSP_BGRA | 0x100, 4, 4, {}},
        {"flip alone", CSP_VFLIP, 4, 4, {}},
        {"negative width", CSP_BGRA, -1, 4, {}},
        {"negative height", CSP_I420, 4, -1, {}},
        {"stride below row bytes", CSP_BGRA, 4, 2, {15, 0, 0}},
        {"chroma stride below row bytes", CSP_I420, 5, 2, {0, 2, 0}},
        {"negative stride", CSP_BGR, 4, 2, {-12, 0, 0}},
        {"row bytes above a LONG", CSP_BGRA, kMaxLong, 1, {}},
        {"row of 2^31 bytes", CSP_BGRA, 0x20000000, 1, {}},
        {"2^34 bytes", CSP_BGRA, 65536, 65536, {}},
        {"2^31 bytes", CSP_BGRA, 16384, 32768, {}},
        {"largest sizes", CSP_BGRA, kMaxLong, kMaxLong, {}},
        {"largest planar sizes", CSP_I420, kMaxLong, kMaxLong, {}},
        {"largest packed YUV sizes", CSP_YUY2, kMaxLong, kMaxLong, {}},
        {"largest stride, two rows", CSP_BGR, 1, 2, {kMaxLong, 0, 0}},
        {"planes together above a LONG", CSP_I420, 40000, 40000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sWhat);
        FrameLayout::PlaneLayout layout;
        // A marker value that shows whether a refused call wrote to its output.
        layout.m_nTotal = 12345;
        EXPECT_FALSE(FrameLayout::DefaultLayout(c.m_nCode, c.m_nWidth, c.m_nHeight, c.m_nStrides, layout));
        EXPECT_EQ(12345, layout.m_nTotal) << "a refused layout leaves its output";
    }
    // BytesNeeded has no separate success flag: the refusal is the returned value itself.
    EXPECT_EQ(FrameLayout::kInvalid, FrameLayout::BytesNeeded(CSP_BGRA, kMaxLong, kMaxLong));
}

TEST(FrameLayout, RowsAndRowBytesOfEachPlane)
{
    struct Case {
        LONG m_nCode;
        int m_nPlane;
        // Used twice: as the picture's width for RowBytes and as its height for PlaneRows.
        LONG m_nSize;
        std::int64_t m_nRowBytes;
        std::int64_t m_nRows;
    };
    // Packed 4:2:2 counts whole pairs, so width 5 takes 3 pairs of 4 bytes, 12 in all. Rows and
    // row bytes are judged apart: at kMaxLong a BGRA row is too long while the row count is still
    // valid. A plane index outside the code's planes makes both invalid.
    const Case cases[] = {
        {CSP_BGRA, 0, 5, 20, 5},           {CSP_BGR, 0, 5, 15, 5},   {CSP_YUY2, 0, 5, 12, 5},
        {CSP_UYVY, 0, 1, 4, 1},            {CSP_I420, 0, 5, 5, 5},   {CSP_I420, 1, 5, 3, 3},
        {CSP_YV12 | CSP_VFLIP, 2, 1, 1, 1}, {CSP_I420, 2, 0, 0, 0},   {CSP_BGRA, 0, kMaxLong, FrameLayout::kInvalid, kMaxLong},
        {CSP_BGRA, 1, 5, FrameLayout::kInvalid, FrameLayout::kInvalid},
        {CSP_I420, 3, 5, FrameLayout::kInvalid, FrameLayout::kInvalid},
        {CSP_I420, -1, 5, FrameLayout::kInvalid, FrameLayout::kInvalid},
        {CSP_BGRA, 0, -5, FrameLayout::kInvalid, FrameLayout::kInvalid},
        {7, 0, 5, FrameLayout::kInvalid, FrameLayout::kInvalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << c.m_nCode << std::dec << " plane " << c.m_nPlane
                                        << " size " << c.m_nSize);
        EXPECT_EQ(c.m_nRowBytes, FrameLayout::RowBytes(c.m_nCode, c.m_nPlane, c.m_nSize));
        EXPECT_EQ(c.m_nRows, FrameLayout::PlaneRows(c.m_nCode, c.m_nPlane, c.m_nSize));
    }
}

TEST(FrameLayout, PlaneExtentEndsAtTheLastRowsPicture)
{
    struct Case {
        std::int64_t m_nStride;
        std::int64_t m_nRows;
        std::int64_t m_nRowBytes;
        // Stride times all rows but the last, plus the last row's own bytes: 16 * 2 + 12 = 44, not
        // 48, since padding after the last row is not counted.
        std::int64_t m_nExtent;
    };
    // The stride must itself fit a LONG, even for a single row of one byte where it is never
    // stepped over. With kMaxLong as stride, two rows of one byte end at 2^31, one too far, while
    // one row of kMaxLong bytes just fits.
    const Case cases[] = {
        {16, 3, 12, 44},
        {12, 3, 12, 36},
        {12, 0, 12, 0},
        {0, 5, 0, 0},
        {11, 3, 12, FrameLayout::kInvalid},
        {-12, 3, 12, FrameLayout::kInvalid},
        {12, -1, 12, FrameLayout::kInvalid},
        {kMaxLong, 2, 1, FrameLayout::kInvalid},
        {kMaxLong, 1, kMaxLong, kMaxLong},
        {std::int64_t(kMaxLong) + 1, 1, 1, FrameLayout::kInvalid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.m_nExtent, FrameLayout::PlaneExtent(c.m_nStride, c.m_nRows, c.m_nRowBytes))
            << "stride " << c.m_nStride << " rows " << c.m_nRows << " row bytes " << c.m_nRowBytes;
}

} // namespace
