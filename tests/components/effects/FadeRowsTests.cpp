// The row kernels of the fades and soft edges: the fade through grey, the distance fade's row, the
// mix with a plain colour and the smoothstep ramp (every form against its model).
#include "pixels/ColourMixRow.h"
#include "pixels/DistanceSnapRow.h"
#include "pixels/GreyFadeRow.h"
#include "pixels/SmoothRampRow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Each weight alone gives its part: the pictures, or their greys (the rounded mean of the
// colours, alpha kept).
TEST(GreyFadeRow, EachWeightAloneGivesItsPictureOrItsGrey)
{
    // m_nGrey is one byte because a grey pixel carries that value in its three colours, while its
    // alpha stays that of m_nPixel.
    struct Case {
        BYTE m_nPixel[4], m_nGrey;
    };
    // The grey is (sum of the three colours + 1) / 3 in whole numbers, which rounds to the
    // nearest. One of 1 gives 2 / 3 = 0, two of 1 give 3 / 3 = 1, 10 + 20 + 40 gives 71 / 3 = 23,
    // and a lone 254 gives 255 / 3 = 85, the same as a lone 255.
    const Case cases[] = {
        {{0, 0, 0, 7}, 0}, {{255, 255, 255, 0}, 255}, {{255, 0, 0, 255}, 85}, {{1, 0, 0, 9}, 0},
        {{1, 1, 0, 9}, 1}, {{10, 20, 40, 128}, 23}, {{0, 0, 254, 1}, 85},
    };
    // Its grey, 351 / 3 = 117, and its alpha 60 occur in none of the cases, so a form that takes
    // the wrong row cannot pass by chance.
    const BYTE other[4] = {200, 100, 50, 60};
    for (const GreyFadeKernel& form : GreyFadeKernels())
        for (const Case& c : cases) {
            // Five copies, so that the vector forms see the pixel too.
            std::vector<BYTE> row, second;
            for (int i = 0; i < 5; ++i) {
                row.insert(row.end(), c.m_nPixel, c.m_nPixel + 4);
                second.insert(second.end(), other, other + 4);
            }
            std::vector<BYTE> out(row.size());
            // Part 0 puts the pixel in the first row and gives its grey the whole weight; part 1
            // swaps the rows and weighs the second grey. The expected bytes are the same both
            // times, since the row of weight 0 must leave no trace.
            for (int part = 0; part < 2; ++part) {
                const GreyFadeWeights greyOnly = part == 0 ? GreyFadeWeights{0, 256, 0, 0} : GreyFadeWeights{0, 0, 0, 256};
                form.m_pFade(part == 0 ? row : second, part == 0 ? second : row, greyOnly, out);
                for (std::size_t i = 0; i < out.size(); ++i)
                    ASSERT_EQ(i % 4 == 3 ? c.m_nPixel[3] : c.m_nGrey, out[i]) << form.m_sName << " byte " << i;
            }
            form.m_pFade(row, second, {256, 0, 0, 0}, out);
            EXPECT_EQ(row, out) << form.m_sName << " the first alone";
            form.m_pFade(row, second, {0, 0, 256, 0}, out);
            EXPECT_EQ(second, out) << form.m_sName << " the second alone";
        }
}

// The reference against the formula, and every form against the reference, in place
// over either row too, on weights inside and outside their ranges.
TEST(GreyFadeRow, EveryFormSumsTheHeldWeightsAsTheReferenceDoes)
{
    // A fixed seed makes the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(31);
    // The first three sets already sum to 256. The others sum to more or to 0, or hold a negative
    // weight, and so must be changed before use.
    const GreyFadeWeights cases[] = {{100, 50, 60, 46}, {10, 200, 30, 16}, {64, 64, 64, 64}, {300, 5, 5, 5},
                                     {-3, 400, 0, 0},   {200, 40, 40, 0},  {0, 0, 0, 0}};
    for (const GreyFadeWeights& weights : cases) {
        // The formula below uses the held weights, while the reference and the forms are given the
        // raw ones, so each of them has to do the holding itself. The sum of 256 is what keeps the
        // result in a byte: at most (255 * 256 + 128) >> 8 = 255.
        const HeldGreyFadeWeights held = HoldGreyFadeWeights(weights);
        ASSERT_EQ(256u, held.m_nFirst + held.m_nFirstGrey + held.m_nSecond + held.m_nSecondGrey);
        // Widths on both sides of 4 and 8, so that a form working on several pixels at once is
        // also tried on rows with pixels left over, on rows too short for one step and on an empty
        // row.
        for (const std::size_t width : {std::size_t(0), std::size_t(1), std::size_t(3), std::size_t(4),
                                        std::size_t(5), std::size_t(9), std::size_t(41)}) {
            std::vector<BYTE> a(4 * width), b(4 * width);
            for (std::size_t i = 0; i < a.size(); ++i)
                a[i] = BYTE(random()), b[i] = BYTE(random());
            std::vector<BYTE> expected(a.size());
            GreyFadeRowReference(a, b, weights, expected);
            for (std::size_t i = 0; i < a.size(); ++i) {
                // Clearing the two low bits gives the first byte of the pixel that byte i belongs
                // to: bytes 4 to 7 all give 4.
                const std::size_t p = i & ~std::size_t(3);
                const uint32_t greyA = (a[p] + a[p + 1] + a[p + 2] + 1u) / 3, greyB = (b[p] + b[p + 1] + b[p + 2] + 1u) / 3;
                const bool alpha = i % 4 == 3;
                // Alpha has no grey, so its own value takes the grey weight too. With four weights
                // of 64 and alphas 100 and 200 the sum is 12800 + 25600 = 38400, and (38400 + 128)
                // >> 8 gives 150.
                const uint32_t sum = a[i] * held.m_nFirst + (alpha ? a[i] : greyA) * held.m_nFirstGrey +
                                     b[i] * held.m_nSecond + (alpha ? b[i] : greyB) * held.m_nSecondGrey;
                ASSERT_EQ((sum + 128) >> 8, expected[i]) << "byte " << i;
            }
            for (const GreyFadeKernel& form : GreyFadeKernels()) {
                SCOPED_TRACE(testing::Message() << form.m_sName << " width " << width);
                // Eight bytes more than the row, filled with a marker. The form is given a span of
                // the row alone, so a vector store that runs over the end changes the marker.
                std::vector<BYTE> made(a.size() + 8, 0x5A);
                form.m_pFade(a, b, weights, std::span<BYTE>(made).first(a.size()));
                ASSERT_TRUE(std::equal(expected.begin(), expected.end(), made.begin()));
                ASSERT_EQ(0x5A, made[a.size()]) << "written past the row";
                // Output over an input only works if a form has read the three colours of a pixel
                // before it writes one of them, since the grey needs them together.
                std::vector<BYTE> inPlace = a;
                form.m_pFade(inPlace, b, weights, inPlace);
                ASSERT_EQ(expected, inPlace) << "over the first row";
                inPlace = b;
                form.m_pFade(a, inPlace, weights, inPlace);
                ASSERT_EQ(expected, inPlace) << "over the second row";
            }
        }
    }
}

// Pixels 3, 4 and 5 apart (squares 9, 16, 25) against limits between them.
TEST(DistanceSnapRow, TakesPixelsBeyondTheLimitWholeAndMixesTheRest)
{
    // The alphas differ by 100, whose square of 10000 is far above the limits of 25 and less.
    // These pixels are still expected to be mixed there, which shows that alpha takes no part in
    // the distance.
    const std::vector<BYTE> a = {10, 10, 10, 100, 10, 10, 10, 100, 10, 10, 10, 100};
    const std::vector<BYTE> b = {13, 10, 10, 200, 10, 14, 10, 200, 13, 14, 10, 200};
    // w is the weight of b out of 256. At 64 the colours 10 and 13 give (1920 + 832 + 128) >> 8 =
    // 11, and at 256 the result is b exactly, so a pixel taken whole needs no formula of its own.
    const auto mixed = [&](std::size_t i, unsigned w) { return BYTE((a[i] * (256 - w) + b[i] * w + 128) >> 8); };
    struct Case {
        int64_t m_nLimit;
        bool m_bWhole[3];
    };
    // A square equal to the limit still counts as within it: limit 9 mixes the first pixel and
    // limit 16 the second. A limit of -1 is below any square, so even the nearest pixel is taken
    // whole. 195075 is 3 * 255 * 255, the largest square there can be, so nothing lies beyond it.
    const Case cases[] = {{-1, {true, true, true}}, {9, {false, true, true}}, {15, {false, true, true}},
                          {16, {false, false, true}}, {25, {false, false, false}}, {195075, {false, false, false}}};
    for (const Case& c : cases) {
        std::vector<BYTE> out(a.size());
        DistanceSnapRow(a, b, 64, c.m_nLimit, out);
        for (std::size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(mixed(i, c.m_bWhole[i / 4] ? 256 : 64), out[i]) << "limit " << c.m_nLimit << ", byte " << i;
    }
    // With the largest limit no pixel is taken whole, so the weight alone decides the row: held to
    // 0 it gives a, held to 256 it gives b.
    std::vector<BYTE> out(a.size());
    DistanceSnapRow(a, b, -5, 195075, out);
    EXPECT_EQ(a, out) << "weights below 0 count as 0";
    DistanceSnapRow(a, b, 999, 195075, out);
    EXPECT_EQ(b, out) << "weights above 256 count as 256";
}

// Weights as given, then as held; each form, in place too, on widths around its step.
TEST(ColourMixRow, EveryFormMixesThePicturesAndTheColourByTheHeldWeights)
{
    struct Case {
        int32_t m_nFirst, m_nSecond;
        uint32_t m_nHeldFirst, m_nHeldSecond;
    };
    // The first weight is held to 0 ... 256, then the second to what the first leaves: 200 and 200
    // become 200 and 56, and 999 and 7 become 256 and 0. Weights of 0 and 0 leave the whole pixel
    // to the colour.
    const Case cases[] = {{256, 0, 256, 0}, {0, 256, 0, 256}, {0, 0, 0, 0},       {100, 50, 100, 50},
                          {200, 200, 200, 56}, {-5, 300, 0, 256}, {999, 7, 256, 0}, {3, -1, 3, 0}};
    std::mt19937 random(23);
    for (const ColourMixKernel& form : ColourMixKernels())
        for (const Case& c : cases)
            for (const std::size_t width : {std::size_t(0), std::size_t(1), std::size_t(3), std::size_t(4),
                                            std::size_t(5), std::size_t(9), std::size_t(37)}) {
                SCOPED_TRACE(testing::Message() << form.m_sName << " weights " << c.m_nFirst << ", " << c.m_nSecond
                                                << " width " << width);
                std::vector<BYTE> a(4 * width), b(4 * width);
                for (std::size_t i = 0; i < a.size(); ++i)
                    a[i] = BYTE(random()), b[i] = BYTE(random());
                const ColourMix mix{c.m_nFirst, c.m_nSecond, {0, 255, 17, 255}};
                std::vector<BYTE> out(a.size() + 8, 0x5A);
                form.m_pMix(a, b, mix, std::span<BYTE>(out).first(a.size()));
                // The colour gets what the held weights leave. As they never sum to more than 256,
                // this unsigned difference cannot wrap.
                const uint32_t rest = 256 - c.m_nHeldFirst - c.m_nHeldSecond;
                for (std::size_t i = 0; i < a.size(); ++i)
                    ASSERT_EQ((a[i] * c.m_nHeldFirst + b[i] * c.m_nHeldSecond + mix.m_nColour[i % 4] * rest + 128) >> 8,
                              out[i])
                        << "byte " << i;
                for (std::size_t i = a.size(); i < out.size(); ++i)
                    ASSERT_EQ(0x5A, out[i]) << "written past the row";
                std::vector<BYTE> inPlace = a;
                form.m_pMix(inPlace, b, mix, inPlace);
                EXPECT_TRUE(std::equal(inPlace.begin(), inPlace.end(), out.begin())) << "over the first row";
            }
}

// The ramp's weights against 256 (3 s^2 - 2 s^3) within 1, its flat ends and exact
// points, and every form against the reference on rising, falling and flat rows.
TEST(SmoothRampRow, GivesTheSmoothstepOfTheRampAndEveryFormTheReferencesWeights)
{
    // A whole ramp is 1 << 24, so steps of 1 << 14 cross it in 1024 pixels. Starting one step
    // below zero puts s = 1/2 at index 513, where 3/4 - 2/8 = 1/2 gives 128. Index 1024 is one
    // step short of the end, but already rounds to 256.
    std::vector<uint16_t> weights(1025);
    SmoothRampRowReference(-(1 << 14), 1 << 14, weights); // s = i - 1
    EXPECT_EQ(0, weights[0]) << "below the ramp";
    EXPECT_EQ(0, weights[1]);
    EXPECT_EQ(128, weights[513]);
    EXPECT_EQ(256, weights[1024]);
    // Starts at 1 because each weight is also compared with the one before it, and because index 0
    // lies below the ramp, where the polynomial does not hold.
    for (std::size_t i = 1; i < weights.size(); ++i) {
        const double s = std::min(1023.0, double(i) - 1) / 1024;
        ASSERT_NEAR(256 * (3 * s * s - 2 * s * s * s), weights[i], 1.0) << "s = " << s;
        ASSERT_GE(weights[i], weights[i - 1]) << "rising at " << i;
    }
    struct Case {
        int32_t m_nFirst, m_nSlope;
    };
    // 8738 is about (1 << 24) / 1920, so those two rows take nearly the widest row to cross the
    // ramp. The step of -1 << 20 leaves it after 17 pixels and runs on to about -1995 million at
    // pixel 1919, which still fits 32 bits. The step of 1 << 16 runs far beyond the upper end.
    const Case cases[] = {{0, 0}, {1 << 23, 0}, {-(1 << 20), 8738}, {1 << 24, -8738}, {(1 << 24) + 5, -1 << 20},
                          {-3, 1 << 16}, {12345, 7}};
    for (const SmoothRampKernel& form : SmoothRampKernels())
        for (const Case& c : cases)
            for (const std::size_t width : {std::size_t(0), std::size_t(1), std::size_t(7), std::size_t(8),
                                            std::size_t(9), std::size_t(17), std::size_t(1920)}) {
                // Four marker values follow the row, and the form sees a span of the row alone, so
                // a write past the end shows in the first of them.
                std::vector<uint16_t> expected(width), made(width + 4, 0xBEEF);
                SmoothRampRowReference(c.m_nFirst, c.m_nSlope, expected);
                form.m_pRamp(c.m_nFirst, c.m_nSlope, std::span<uint16_t>(made).first(width));
                ASSERT_TRUE(std::equal(expected.begin(), expected.end(), made.begin()))
                    << form.m_sName << " first " << c.m_nFirst << " slope " << c.m_nSlope << " width " << width;
                ASSERT_EQ(0xBEEF, made[width]) << "written past the row";
            }
}

} // namespace
