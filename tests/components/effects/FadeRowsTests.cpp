// The plain row kernels of the fades: the mean grey and the distance fade's row.
#include "pixels/DistanceSnapRow.h"
#include "pixels/MeanGreyRow.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(MeanGreyRow, GivesTheRoundedMeanOfTheColoursAndKeepsAlpha)
{
    struct Case {
        BYTE m_nPixel[4], m_nGrey;
    };
    const Case cases[] = {
        {{0, 0, 0, 7}, 0}, {{255, 255, 255, 0}, 255}, {{255, 0, 0, 255}, 85}, {{1, 0, 0, 9}, 0},
        {{1, 1, 0, 9}, 1}, {{10, 20, 40, 128}, 23}, {{0, 0, 254, 1}, 85},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> row(c.m_nPixel, c.m_nPixel + 4), out(4);
        MeanGreyRow(row, out);
        EXPECT_EQ((std::vector<BYTE>{c.m_nGrey, c.m_nGrey, c.m_nGrey, c.m_nPixel[3]}), out)
            << int(c.m_nPixel[0]) << "," << int(c.m_nPixel[1]) << "," << int(c.m_nPixel[2]);
        MeanGreyRow(row, row);
        EXPECT_EQ(out, row) << "in place";
    }
}

// Pixels 3, 4 and 5 apart (squares 9, 16, 25) against limits between them.
TEST(DistanceSnapRow, TakesPixelsBeyondTheLimitWholeAndMixesTheRest)
{
    const std::vector<BYTE> a = {10, 10, 10, 100, 10, 10, 10, 100, 10, 10, 10, 100};
    const std::vector<BYTE> b = {13, 10, 10, 200, 10, 14, 10, 200, 13, 14, 10, 200};
    const auto mixed = [&](std::size_t i, unsigned w) { return BYTE((a[i] * (256 - w) + b[i] * w + 128) >> 8); };
    struct Case {
        int64_t m_nLimit;
        bool m_bWhole[3];
    };
    const Case cases[] = {{-1, {true, true, true}}, {9, {false, true, true}}, {15, {false, true, true}},
                          {16, {false, false, true}}, {25, {false, false, false}}, {195075, {false, false, false}}};
    for (const Case& c : cases) {
        std::vector<BYTE> out(a.size());
        DistanceSnapRow(a, b, 64, c.m_nLimit, out);
        for (std::size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(mixed(i, c.m_bWhole[i / 4] ? 256 : 64), out[i]) << "limit " << c.m_nLimit << ", byte " << i;
    }
    std::vector<BYTE> out(a.size());
    DistanceSnapRow(a, b, -5, 195075, out);
    EXPECT_EQ(a, out) << "weights below 0 count as 0";
    DistanceSnapRow(a, b, 999, 195075, out);
    EXPECT_EQ(b, out) << "weights above 256 count as 256";
}

} // namespace
