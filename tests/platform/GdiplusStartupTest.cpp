/*
 * Checks that each startup answers a distinct token, the first of them non-zero and each handed to
 * its own shutdown, and that version 2 and a null token pointer are refused with their own codes.
 */
#include <orbel/Gdiplus.h>

#include <gtest/gtest.h>

TEST(GdiplusStartup, EachStartupGetsItsOwnToken)
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR first = 0;
    ULONG_PTR second = 0;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&first, &input, nullptr), Gdiplus::Ok);
    ASSERT_EQ(Gdiplus::GdiplusStartup(&second, &input, nullptr), Gdiplus::Ok);
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    Gdiplus::GdiplusShutdown(second);
    Gdiplus::GdiplusShutdown(first);

    Gdiplus::GdiplusStartupInput version2;
    version2.GdiplusVersion = 2;
    ULONG_PTR token = 0;
    EXPECT_EQ(Gdiplus::GdiplusStartup(&token, &version2, nullptr), Gdiplus::UnsupportedGdiplusVersion);
    EXPECT_EQ(Gdiplus::GdiplusStartup(nullptr, &input, nullptr), Gdiplus::InvalidParameter);
}
