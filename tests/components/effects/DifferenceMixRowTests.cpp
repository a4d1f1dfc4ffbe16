// The mix whose weight follows the bytes' difference: its formula against a model,
// including the held sums, and every optimised form against the reference.
#include "pixels/DifferenceMixRow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

std::vector<BYTE> RandomBytes(std::size_t count, std::mt19937& random)
{
    std::vector<BYTE> bytes(count);
    for (BYTE& b : bytes)
        b = BYTE(random());
    return bytes;
}

// The weight as the header states it, in 64-bit arithmetic held step by step.
int64_t ModelWeight(int64_t d, const DifferenceWeights& k)
{
    const auto high = [](int64_t x, int64_t y) { return (x * y - ((x * y) % 65536 + 65536) % 65536) / 65536; };
    const auto held = [](int64_t v) { return std::clamp<int64_t>(v, -32768, 32767); };
    const int64_t t = d * 128;
    const int64_t slope = held(k.m_nLinear + high(t, k.m_nSquare));
    const int64_t sum = held(held(k.m_nBase + high(t, slope)) + 32);
    return std::clamp<int64_t>((sum - ((sum % 64) + 64) % 64) / 64, 0, 256);
}

TEST(DifferenceMixRow, FollowsItsFormulaAndHoldsItsSums)
{
    const DifferenceWeights cases[] = {
        {0, 0, 0},            // every weight 0: the first row
        {16384, 0, 0},        // every weight 256: the second row
        {8192, 0, 0},         // an even mix
        {8000, 12000, -9000}, // a curve
        {32767, 32767, 32767}, {-32768, -32768, -32768}, // sums held at both ends
        {-2000, 32767, 0},    // weights below 0 near d = 0, above 256 near d = 255
    };
    std::vector<BYTE> a(4 * 256 * 2), b(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        a[i] = BYTE(i < 512 ? i / 2 : 255 - i % 256); // every difference, both signs
        b[i] = BYTE(i < 512 ? 0 : i % 2 ? 255 : 0);
    }
    for (const DifferenceWeights& k : cases) {
        std::vector<BYTE> out(a.size());
        DifferenceMixRowReference(a, b, k, out);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const int64_t w = ModelWeight(std::abs(int(a[i]) - int(b[i])), k);
            ASSERT_EQ((a[i] * (256 - w) + b[i] * w + 128) >> 8, out[i])
                << "byte " << i << " coefficients " << k.m_nBase << ", " << k.m_nLinear << ", " << k.m_nSquare;
        }
    }
    std::vector<BYTE> out(a.size());
    DifferenceMixRowReference(a, b, {0, 0, 0}, out);
    EXPECT_EQ(a, out);
    DifferenceMixRowReference(a, b, {16384, 0, 0}, out);
    EXPECT_EQ(b, out);
}

// Every form against the reference, byte for byte, on widths around the vector step,
// with guard bytes after the output and in place over either input.
TEST(DifferenceMixRow, EveryFormMatchesTheReference)
{
    std::mt19937 random(17);
    const std::size_t widths[] = {0, 1, 3, 4, 5, 7, 8, 9, 17, 100, 1027};
    for (const DifferenceMixKernel& form : DifferenceMixKernels())
        for (const std::size_t width : widths)
            for (int round = 0; round < 4; ++round) {
                SCOPED_TRACE(testing::Message() << form.m_sName << " width " << width << " round " << round);
                const std::vector<BYTE> a = RandomBytes(4 * width, random), b = RandomBytes(4 * width, random);
                const DifferenceWeights k{int16_t(random()), int16_t(random()), int16_t(random())};
                std::vector<BYTE> expected(4 * width), made(4 * width + 16, 0x5A);
                DifferenceMixRowReference(a, b, k, expected);
                form.m_pMix(a, b, k, std::span<BYTE>(made).first(4 * width));
                ASSERT_TRUE(std::equal(expected.begin(), expected.end(), made.begin()));
                ASSERT_TRUE(std::all_of(made.end() - 16, made.end(), [](BYTE v) { return v == 0x5A; }));
                std::vector<BYTE> inPlace = a;
                form.m_pMix(inPlace, b, k, inPlace);
                ASSERT_EQ(expected, inPlace) << "over the first row";
                inPlace = b;
                form.m_pMix(a, inPlace, k, inPlace);
                ASSERT_EQ(expected, inPlace) << "over the second row";
            }
}

} // namespace
