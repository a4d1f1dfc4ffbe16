// The chroma-key kernels: the reference against the definition written out again here,
// the band's shape, and every kernel against the reference on random rows.
#include "pixels/ChromaKeyRow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Channels are in BGR order, so in the aggregate initialisers below {0, 255, 0} is green and {0,
// 0, 255} is red. They are ints, so weighted sums and differences can go negative without wrapping
// at a byte.
struct Colour {
    int b, g, r;
};

// The distance of ChromaKeyRow.h in its units, computed independently of the kernel.
int64_t SquaredDistance(Colour pixel, Colour key)
{
    // The weights of both lambdas sum to 0 (128 - 85 - 43 and 128 - 107 - 21), so greys give 0 and
    // an equal shift of the three channels cancels. The shift right by 4 rounds negative sums
    // down: for green, -85 * 255 = -21675 becomes -1355.
    const auto cb = [](Colour c) { return (128 * c.b - 85 * c.g - 43 * c.r) >> 4; };
    const auto cr = [](Colour c) { return (128 * c.r - 107 * c.g - 21 * c.b) >> 4; };
    const int64_t dCb = cb(pixel) - cb(key), dCr = cr(pixel) - cr(key);
    return dCb * dCb + dCr * dCr;
}

// Red goes in the low byte and blue in the third, the reverse of the pixel's byte order. Green
// packs to 0x00FF00 = 65280, and the top byte stays 0.
int32_t Pack(Colour c) { return c.r | (c.g << 8) | (c.b << 16); }

// Runs the reference kernel on a row of one BGRA pixel and returns the alpha it writes. It also
// checks that the three colour bytes come through unchanged, so the tests that use it cover that
// too.
BYTE KeyOne(const ChromaKey& key, Colour c, BYTE alpha = 255)
{
    const BYTE in[4] = {BYTE(c.b), BYTE(c.g), BYTE(c.r), alpha};
    BYTE out[4] = {};
    ChromaKeyRowReference(key, in, out);
    EXPECT_TRUE(out[0] == c.b && out[1] == c.g && out[2] == c.r) << "colours are copied";
    return out[3];
}

Colour RandomColour(std::mt19937& random)
{
    // A braced list is evaluated from left to right, so blue, green and red are drawn in a fixed
    // order and a seed gives the same colours with any compiler.
    return {int(random() % 256), int(random() % 256), int(random() % 256)};
}

TEST(ChromaKeyRow, KeysWithinTheThresholdAndKeepsBeyondTheBand)
{
    std::mt19937 random(17);
    // 255 is left out because it keys every pixel, which the distance formula would not: blue
    // against yellow lies about 258 threshold steps apart. The table of odd thresholds below
    // covers it.
    const int thresholds[] = {0, 1, 10, 30, 80, 200, 254};
    for (int threshold : thresholds)
        for (int trial = 0; trial < 2000; ++trial) {
            const Colour key = RandomColour(random), pixel = RandomColour(random);
            const ChromaKey prepared = MakeChromaKey(Pack(key), threshold, false);
            const int64_t d = SquaredDistance(pixel, key);
            const BYTE alpha = KeyOne(prepared, pixel);
            // One threshold step is 16 units of the chroma differences, hence 256 in the square.
            // Threshold 30 keys up to a squared distance of 256 * 900 = 230400, that is a distance
            // of 480 units.
            const int64_t keyedUpTo = 256 * int64_t(threshold) * threshold;
            const int64_t opaqueFrom = 256 * int64_t(threshold + kChromaKeyBand) * (threshold + kChromaKeyBand);
            // A distance strictly between the two bounds is not checked here, since alpha may take
            // intermediate values there. The next test looks at the shape of that band.
            if (d <= keyedUpTo) {
                ASSERT_EQ(0, alpha) << "threshold " << threshold << " distance^2 " << d;
            } else if (d >= opaqueFrom) {
                ASSERT_EQ(255, alpha) << "threshold " << threshold << " distance^2 " << d;
            }
        }
}

TEST(ChromaKeyRow, TheBandRisesSmoothlyWithTheDistance)
{
    const Colour key{0, 255, 0};
    for (int threshold : {0, 30, 120}) {
        const ChromaKey prepared = MakeChromaKey(Pack(key), threshold, false);
        // Every colour, sorted by its distance: alpha never falls as the distance grows.
        std::vector<std::pair<int64_t, BYTE>> samples;
        for (int r = 0; r < 256; r += 3)
            for (int g = 0; g < 256; g += 3)
                for (int b = 0; b < 256; b += 5)
                    samples.push_back({SquaredDistance({b, g, r}, key), KeyOne(prepared, {b, g, r})});
        // Pairs compare by distance first and by alpha among equal distances, so neighbours in the
        // sorted list are the closest distances the grid offers.
        std::sort(samples.begin(), samples.end());
        int between = 0;
        for (std::size_t i = 1; i < samples.size(); ++i) {
            // An assertion rather than an expectation: the grid has 86 * 86 * 52 = 384592 samples,
            // and one broken kernel could otherwise print a message for a great many of them.
            ASSERT_LE(samples[i - 1].second, samples[i].second)
                << "threshold " << threshold << ": distance^2 " << samples[i - 1].first << " gives "
                << int(samples[i - 1].second) << " but " << samples[i].first << " gives " << int(samples[i].second);
            between += samples[i].second > 0 && samples[i].second < 255;
        }
        EXPECT_GT(between, 100) << "a soft band, not a step";
    }
}

TEST(ChromaKeyRow, BrightnessOfTheScreenDoesNotMatter)
{
    const ChromaKey prepared = MakeChromaKey(Pack({40, 200, 30}), 20, false);
    // The range keeps the channels inside a byte: the lowest is 20 - 20 = 0 and the highest 200 +
    // 55 = 255. A wider range would wrap in KeyOne's casts and change the hue.
    for (int shift = -20; shift <= 55; shift += 5) {
        const Colour shaded{40 + shift, 200 + shift, 30 + shift};
        EXPECT_EQ(0, KeyOne(prepared, shaded)) << "shift " << shift;
        // This red is about 154 threshold steps from the key, far above the threshold of 20, and
        // the shift does not alter that distance.
        const Colour red{20 + shift, 40 + shift, 200 + shift};
        EXPECT_EQ(255, KeyOne(prepared, red)) << "shift " << shift;
    }
}

TEST(ChromaKeyRow, OddThresholdsAndColoursHaveDefinedResults)
{
    const Colour green{0, 255, 0}, red{0, 0, 255};
    struct Case {
        int32_t m_nColor, m_nThreshold;
        Colour m_oPixel;
        BYTE m_nAlpha;
    };
    // The extreme thresholds must be limited before they are used: 256 times the square of
    // INT32_MIN does not fit 64 bits, and adding the band to INT32_MAX overflows an int.
    const Case cases[] = {
        {Pack(green), -5, green, 0},             // below 0 counts as 0: the key colour itself
        {Pack(green), INT32_MIN, red, 255},
        {Pack(green), 255, red, 0},              // 255 keys every pixel
        {Pack(green), INT32_MAX, red, 0},
        {Pack(green) | int32_t(0xFF000000u), 0, green, 0}, // the top byte is ignored
        {-1, 0, {255, 255, 255}, 0},             // -1 is white
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.m_nAlpha, KeyOne(MakeChromaKey(c.m_nColor, c.m_nThreshold, false), c.m_oPixel))
            << "color " << c.m_nColor << " threshold " << c.m_nThreshold;
}

TEST(ChromaKeyRow, ComposeAlphaKeepsTheSmallerAlpha)
{
    const ChromaKey compose = MakeChromaKey(Pack({0, 255, 0}), 30, true);
    const ChromaKey replace = MakeChromaKey(Pack({0, 255, 0}), 30, false);
    for (int alpha : {0, 1, 100, 254, 255}) {
        // Red is about 238 steps from green, so its own alpha is 255 and the smaller value is the
        // incoming one: 100 stays 100. Without composing, the incoming alpha is ignored and 255 is
        // written.
        EXPECT_EQ(alpha, KeyOne(compose, {0, 0, 255}, BYTE(alpha)));
        EXPECT_EQ(255, KeyOne(replace, {0, 0, 255}, BYTE(alpha)));
        EXPECT_EQ(0, KeyOne(compose, {0, 255, 0}, BYTE(alpha)));
    }
}

// Random rows with many pixels near the key (so that the band is crossed), at widths
// around the vector size and every start alignment, guard bytes around the output.
TEST(ChromaKeyRow, EveryKernelMatchesTheReferenceOnRandomRows)
{
    const std::size_t widths[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 33, 100, 1023, 4096, 4099};
    constexpr std::size_t kGuard = 16;
    std::mt19937 random(20240612);
    for (const ChromaKeyRowKernel& kernel : ChromaKeyRowKernels())
        for (std::size_t width : widths)
            for (std::size_t shift : {0, 1, 2, 3}) {
                const Colour key = RandomColour(random);
                // Gives -20 to 279, so thresholds below 0 and from 255 upwards also reach the
                // kernels.
                const int threshold = int(random() % 300) - 20;
                const bool compose = random() % 2;
                const ChromaKey prepared = MakeChromaKey(Pack(key), threshold, compose);
                SCOPED_TRACE(testing::Message() << kernel.m_sName << " width " << width << " shift " << shift
                                                << " threshold " << threshold << " compose " << compose);
                std::vector<BYTE> source(4 * width + kGuard);
                for (std::size_t i = 0; i < width; ++i) {
                    BYTE* p = &source[shift + 4 * i];
                    // About half the pixels stay within 12 of the key in each channel, and the
                    // others range up to 128 away. Clamping stops a channel from wrapping to the
                    // far end of its range.
                    const int spread = random() % 2 ? 256 : 24;
                    p[0] = BYTE(std::clamp(key.b + int(random() % spread) - spread / 2, 0, 255));
                    p[1] = BYTE(std::clamp(key.g + int(random() % spread) - spread / 2, 0, 255));
                    p[2] = BYTE(std::clamp(key.r + int(random() % spread) - spread / 2, 0, 255));
                    p[3] = BYTE(random());
                }
                // Both buffers start with the same random bytes and are compared whole, so a stray
                // write before or after the row shows up as a difference. The shift of up to 3
                // takes its room from the rear guard, which keeps at least 13 bytes.
                std::vector<BYTE> expected(4 * width + 2 * kGuard);
                for (BYTE& b : expected)
                    b = BYTE(random());
                std::vector<BYTE> actual = expected;
                const std::span<const BYTE> in(source.data() + shift, 4 * width);
                ChromaKeyRowReference(prepared, in, std::span<BYTE>(expected.data() + kGuard + shift, 4 * width));
                kernel.m_pKey(prepared, in, std::span<BYTE>(actual.data() + kGuard + shift, 4 * width));
                ASSERT_EQ(expected, actual);
            }
}

TEST(ChromaKeyRow, EveryKernelKeysInPlace)
{
    std::mt19937 random(3);
    const ChromaKey prepared = MakeChromaKey(0x00FF00, 40, true);
    // 37 pixels leave a remainder for vector steps of 4, 8 or 16, so the tail of the row is keyed
    // in place as well.
    std::vector<BYTE> row(4 * 37);
    for (BYTE& b : row)
        b = BYTE(random());
    std::vector<BYTE> expected(row.size());
    ChromaKeyRowReference(prepared, row, expected);
    for (const ChromaKeyRowKernel& kernel : ChromaKeyRowKernels()) {
        // A fresh copy for each kernel: composing reads the incoming alpha, so a row already keyed
        // would hide mistakes of the next kernel.
        std::vector<BYTE> inPlace = row;
        kernel.m_pKey(prepared, inPlace, inPlace);
        EXPECT_EQ(expected, inPlace) << kernel.m_sName;
    }
}

} // namespace
