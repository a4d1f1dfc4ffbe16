// The transition row kernels: the mix formula and its exact ends, every optimised kernel
// against the reference on random rows, and the plain kernels against models of their own.
#include "pixels/TransitionRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Feeds seeded random rows to the row kernels and compares whole output buffers. In the
// comparisons between sets, the expected and the actual buffer start as copies of the same random
// bytes, and the kernels write to a span between guard bytes, so a stray write shows as well as a
// wrong pixel. The first kernel set serves as the reference for the others. The mix, select, blur,
// sampling and block functions are also checked against a formula or values worked out by hand.
std::vector<BYTE> RandomBytes(std::size_t count, std::mt19937& random)
{
    std::vector<BYTE> bytes(count);
    for (BYTE& b : bytes)
        b = BYTE(random());
    return bytes;
}

// Weights in runs, as the transitions make them: 0, 256, values in between and a few
// above 256 (which count as 256).
std::vector<uint16_t> RandomWeights(std::size_t count, std::mt19937& random)
{
    std::vector<uint16_t> weights(count);
    for (std::size_t i = 0; i < count;) {
        // Runs of 1 to 12 pixels start and end at shifting places within a step of 8 or 16, so
        // uniform and mixed steps both occur.
        const std::size_t run = 1 + random() % 12;
        const int kind = random() % 4;
        // The last kind draws all 16 bits, so most of its weights exceed 256 and test the limit.
        for (std::size_t j = 0; j < run && i < count; ++j, ++i)
            weights[i] = kind == 0 ? 0 : kind == 1 ? 256 : kind == 2 ? uint16_t(random() % 257) : uint16_t(random());
    }
    return weights;
}

// Adding 128, half of 256, rounds to nearest: 10 and 200 at weight 128 give 27008 >> 8 = 105. The
// weight must be at most 256, since 256 - w is unsigned and would wrap; callers limit it first.
BYTE Mix(unsigned a, unsigned b, unsigned w) { return BYTE((a * (256 - w) + b * w + 128) >> 8); }

TEST(TransitionRows, MixFollowsTheFormulaAndIsExactAtBothEnds)
{
    std::mt19937 random(1);
    const std::vector<BYTE> a = RandomBytes(4 * 300, random), b = RandomBytes(4 * 300, random);
    std::vector<uint16_t> weights(300);
    // Pixels 0 to 256 take each valid weight once; pixels 257 to 299 take 513 to 555, which must
    // act as 256.
    for (std::size_t i = 0; i < weights.size(); ++i)
        weights[i] = uint16_t(i < 257 ? i : 256 + i);
    std::vector<BYTE> out(a.size());
    MixRowReference(a, b, weights, out);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The four bytes of a pixel share one weight, hence i / 4; alpha is mixed like the
        // colours.
        const unsigned w = std::min<unsigned>(weights[i / 4], 256);
        ASSERT_EQ(Mix(a[i], b[i], w), out[i]) << "byte " << i << " weight " << weights[i / 4];
    }
    for (std::size_t c = 0; c < 4; ++c) {
        EXPECT_EQ(a[c], out[c]) << "weight 0 gives the first picture";
        EXPECT_EQ(b[4 * 256 + c], out[4 * 256 + c]) << "weight 256 gives the second";
    }
}

// Every set's kernels against the reference sets, byte for byte, with guard bytes.
TEST(TransitionRows, EveryKernelMatchesTheReferenceOnRandomRows)
{
    // Widths on and beside multiples of 4, 8 and 16 leave tails of various lengths; width 0 must
    // write nothing.
    const std::size_t widths[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 64, 100, 1023, 4099};
    constexpr std::size_t kGuard = 16;
    std::mt19937 random(20240613);
    const TransitionRowKernels& reference = TransitionRowKernelSets()[0];
    // The reference set is compared with itself too, which costs little and keeps the loop free of
    // a special case.
    for (const TransitionRowKernels& set : TransitionRowKernelSets())
        for (std::size_t width : widths)
            for (std::size_t shift : {0, 1, 3}) {
                SCOPED_TRACE(testing::Message() << set.m_sName << " width " << width << " shift " << shift);
                const std::vector<BYTE> a = RandomBytes(4 * width + kGuard, random);
                const std::vector<BYTE> b = RandomBytes(4 * width + kGuard, random);
                const std::vector<uint16_t> weights = RandomWeights(width, random);
                const std::vector<BYTE> thresholds = RandomBytes(width, random);
                // The offsets put the rows at different alignments: shift 3 starts a at byte 3 and
                // b at byte 2, shift 1 starts them at 1 and 0. The guard bytes added to the inputs
                // leave room for this.
                const std::span<const BYTE> inA(a.data() + shift, 4 * width), inB(b.data() + 2 * shift / 3, 4 * width);
                const std::vector<BYTE> start = RandomBytes(4 * width + 2 * kGuard, random);
                const auto target = [&](std::vector<BYTE>& bytes) {
                    // At shift 3 the row starts at byte 19 and leaves 13 guard bytes after it.
                    return std::span<BYTE>(bytes.data() + kGuard + shift, 4 * width);
                };
                std::vector<BYTE> expected = start, actual = start;
                reference.m_pCopy(inA, target(expected));
                set.m_pCopy(inA, target(actual));
                ASSERT_EQ(expected, actual) << "copy";
                // Both buffers go back to the same start before each kernel; otherwise the right
                // bytes of an earlier call could hide a pixel left unwritten.
                expected = actual = start;
                reference.m_pMix(inA, inB, weights, target(expected));
                set.m_pMix(inA, inB, weights, target(actual));
                ASSERT_EQ(expected, actual) << "mix";
                // -7 and 999 lie outside 0 to 256, so each set must treat such weights as the
                // reference does.
                for (int32_t weight : {-7, 0, 1, 128, 255, 256, 999}) {
                    expected = actual = start;
                    reference.m_pMixUniform(inA, inB, weight, target(expected));
                    set.m_pMixUniform(inA, inB, weight, target(actual));
                    ASSERT_EQ(expected, actual) << "uniform mix, weight " << weight;
                }
                // Thresholds are bytes, so levels from 256 up exceed them all and levels of 0 or
                // less exceed none; 1 and 255 test the comparison next to those ends.
                for (int32_t level : {-1, 0, 1, 77, 255, 256, 300}) {
                    expected = actual = start;
                    reference.m_pSelect(inA, inB, thresholds, level, target(expected));
                    set.m_pSelect(inA, inB, thresholds, level, target(actual));
                    ASSERT_EQ(expected, actual) << "select, level " << level;
                }
            }
}

// Weight rows whose runs end inside and at the ends of every set's steps (8 and 16
// pixels): the run copies, the mixed steps and the tails must meet without a seam.
struct WeightPattern {
    const char* m_sName;
    // A plain function pointer holds only lambdas without captures, so the generator is passed in
    // as an argument.
    uint16_t (*m_pWeight)(std::size_t i, std::mt19937& random);
};

// The places are chosen against the steps: a change at 13 falls inside a step of 8 and of 16, one
// at 16 falls between steps, and pixel 23 ends a step of 8 but lies inside one of 16.
const WeightPattern kWeightPatterns[] = {
    {"all 0", [](std::size_t, std::mt19937&) -> uint16_t { return 0; }},
    {"all 256", [](std::size_t, std::mt19937&) -> uint16_t { return 256; }},
    {"all 65535", [](std::size_t, std::mt19937&) -> uint16_t { return 65535; }},
    {"all 255", [](std::size_t, std::mt19937&) -> uint16_t { return 255; }},
    {"all 1", [](std::size_t, std::mt19937&) -> uint16_t { return 1; }},
    {"0 then 256 at 13", [](std::size_t i, std::mt19937&) -> uint16_t { return i < 13 ? 0 : 256; }},
    {"256 then 0 at 16", [](std::size_t i, std::mt19937&) -> uint16_t { return i < 16 ? 256 : 0; }},
    {"blocks of 8 alternating", [](std::size_t i, std::mt19937&) -> uint16_t { return i / 8 % 2 ? 256 : 0; }},
    {"blocks of 16: 0, mixed, 257",
     [](std::size_t i, std::mt19937& random) -> uint16_t {
         // Pixel 20 is in block 1 and gets a mixed weight; pixel 40 is in block 2 and gets 257,
         // which must copy the second picture as 256 does.
         const std::size_t block = i / 16 % 3;
         return block == 0 ? 0 : block == 1 ? uint16_t(random() % 257) : 257;
     }},
    {"one mixed pixel in 24", [](std::size_t i, std::mt19937&) -> uint16_t { return i % 24 == 23 ? 128 : 0; }},
    {"ramp 0 ... 300", [](std::size_t i, std::mt19937&) -> uint16_t { return uint16_t(i % 301); }},
    {"any 16 bits", [](std::size_t, std::mt19937& random) -> uint16_t { return uint16_t(random()); }},
};

TEST(TransitionRows, EveryMixMatchesTheReferenceOnWeightPatterns)
{
    // Width 23 stops just before the lone mixed pixel of the 24-pixel pattern and width 24 ends on
    // it. There is no width 0, because weights[0] is read below.
    const std::size_t widths[] = {1, 7, 8, 15, 16, 17, 23, 24, 31, 32, 33, 47, 48, 63, 64, 65, 250, 1920};
    constexpr std::size_t kGuard = 64;
    std::mt19937 random(20261225);
    const TransitionRowKernels& reference = TransitionRowKernelSets()[0];
    // The comparisons take the set at index 0 as the reference, so its place in the list matters.
    EXPECT_STREQ("reference", reference.m_sName);
    for (const TransitionRowKernels& set : TransitionRowKernelSets())
        for (const WeightPattern& pattern : kWeightPatterns)
            for (std::size_t width : widths) {
                SCOPED_TRACE(testing::Message() << set.m_sName << ", " << pattern.m_sName << ", width " << width);
                const std::vector<BYTE> a = RandomBytes(4 * width, random), b = RandomBytes(4 * width, random);
                std::vector<uint16_t> weights(width);
                for (std::size_t i = 0; i < width; ++i)
                    weights[i] = pattern.m_pWeight(i, random);
                const std::vector<BYTE> start = RandomBytes(4 * width + 2 * kGuard, random);
                std::vector<BYTE> expected = start, actual = start;
                const auto target = [&](std::vector<BYTE>& bytes) {
                    return std::span<BYTE>(bytes.data() + kGuard, 4 * width);
                };
                reference.m_pMix(a, b, weights, target(expected));
                set.m_pMix(a, b, weights, target(actual));
                ASSERT_EQ(expected, actual) << "mix";
                expected = actual = start;
                // The first weight also goes to the uniform mix; as an unsigned 16-bit value it
                // arrives as up to 65535, never negative.
                reference.m_pMixUniform(a, b, weights[0], target(expected));
                set.m_pMixUniform(a, b, weights[0], target(actual));
                ASSERT_EQ(expected, actual) << "uniform mix, weight " << weights[0];
            }
}

// Where the processor has them, the wider sets are among those the tests compare.
TEST(TransitionRows, TheChosenSetIsTheLastOfThoseCompared)
{
    const std::span<const TransitionRowKernels> sets = TransitionRowKernelSets();
    ASSERT_FALSE(sets.empty());
    // Compares addresses, not contents: the selected set must be the very element of the list that
    // the other tests run, not a copy of it.
    EXPECT_EQ(&sets.back(), &SelectTransitionRows());
}

TEST(TransitionRows, SelectTakesTheSecondBelowTheLevel)
{
    const std::vector<BYTE> a(4 * 4, 1), b(4 * 4, 2);
    // One threshold per pixel. At level 100, 0 and 99 are below and take the second row; 100 is
    // not below itself and keeps the first.
    const std::vector<BYTE> thresholds = {0, 99, 100, 255};
    std::vector<BYTE> out(16);
    SelectRowReference(a, b, thresholds, 100, out);
    EXPECT_EQ((std::vector<BYTE>{2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1}), out);
    // Level 256 is needed to take the second row everywhere, since a threshold of 255 is not below
    // 255.
    SelectRowReference(a, b, thresholds, 256, out);
    EXPECT_EQ(b, out);
    SelectRowReference(a, b, thresholds, 0, out);
    EXPECT_EQ(a, out);
}

TEST(TransitionRows, ForwardBlurIsTheMeanOfThePixelsAheadWithinTheRow)
{
    std::mt19937 random(5);
    for (std::size_t width : {1, 2, 5, 33, 200})
        for (int32_t length : {-3, 0, 1, 2, 7, 40, 199, 1 << 30}) {
            const std::vector<BYTE> in = RandomBytes(4 * width, random);
            // The eight bytes of 0xA5 beyond the row must survive; the blur is handed only the
            // part before them.
            std::vector<BYTE> out(in.size() + 8, 0xA5);
            ForwardBlurRow(in, length, std::span<BYTE>(out).first(in.size()));
            // A negative length acts as 0, which leaves each pixel as it is, and 1 << 30 is cut to
            // kMaxBlurRadius.
            const std::size_t reach = std::size_t(std::clamp(length, 0, kMaxBlurRadius));
            for (std::size_t x = 0; x < width; ++x)
                for (int c = 0; c < 4; ++c) {
                    // The window shrinks at the right end: in a row of 5 with reach 2, pixel 3
                    // averages two pixels and pixel 4 only itself.
                    const std::size_t end = std::min(width, x + reach + 1);
                    uint32_t sum = 0;
                    for (std::size_t k = x; k < end; ++k)
                        sum += in[4 * k + c];
                    const uint32_t count = uint32_t(end - x);
                    // Adding half the count rounds halves up: a sum of 5 over 2 pixels gives (5 +
                    // 1) / 2 = 3.
                    ASSERT_EQ((sum + count / 2) / count, out[4 * x + c])
                        << "width " << width << " length " << length << " pixel " << x;
                }
            for (std::size_t i = in.size(); i < out.size(); ++i)
                ASSERT_EQ(0xA5, out[i]) << "wrote past the row, width " << width << " length " << length;
        }
}

// The forward blur's fastest form against its reference: widths around the window's
// length, lengths 0 to beyond the row and the largest, bytes of 0 and 255 as well as
// random ones, with guard bytes.
TEST(TransitionRows, ForwardBlurMatchesItsReference)
{
    const std::size_t widths[] = {1, 2, 3, 5, 16, 17, 100, 711, 1920};
    // Lengths one below a width, such as 710 for 711, make the first window span exactly the row;
    // longer ones must be cut at its end.
    const int32_t lengths[] = {-3, 0, 1, 2, 3, 7, 99, 100, 101, 710, 1919, 1920, 5000, kMaxBlurRadius, 1 << 30};
    constexpr std::size_t kGuard = 8;
    std::mt19937 random(4321);
    for (std::size_t width : widths)
        for (int32_t length : lengths)
            for (int fill : {0, 255, -1}) {
                SCOPED_TRACE(testing::Message() << "width " << width << " length " << length << " fill " << fill);
                std::vector<BYTE> in = RandomBytes(4 * width, random);
                // A fill of -1 keeps the random bytes; 0 and 255 give the smallest and largest
                // sums a window can have.
                if (fill >= 0)
                    std::fill(in.begin(), in.end(), BYTE(fill));
                const std::vector<BYTE> start = RandomBytes(4 * width + 2 * kGuard, random);
                std::vector<BYTE> expected = start, actual = start;
                ForwardBlurRowReference(in, length, std::span<BYTE>(expected).subspan(kGuard, 4 * width));
                ForwardBlurRow(in, length, std::span<BYTE>(actual).subspan(kGuard, 4 * width));
                ASSERT_EQ(expected, actual);
            }
    // The largest window over the largest sums: 2^20 + 1 pixels of 255, and one more.
    const std::vector<BYTE> white(4 * (std::size_t(kMaxBlurRadius) + 2), 255);
    // Different starting values keep a byte that both fills leave unwritten from comparing equal.
    std::vector<BYTE> expected(white.size(), 1), actual(white.size(), 2);
    ForwardBlurRowReference(white, kMaxBlurRadius, expected);
    ForwardBlurRow(white, kMaxBlurRadius, actual);
    // The mean of equal bytes is that byte, so this checks the reference itself; a sum that
    // overflowed would give something else.
    EXPECT_EQ(white, expected);
    EXPECT_EQ(expected, actual);
}

TEST(TransitionRows, SampleRowMixesItsTwoSources)
{
    const std::vector<BYTE> in = {0, 0, 0, 0, 200, 100, 40, 255};
    // Each column names two source pixels, not byte offsets, and the weight of the second. At 128,
    // 0 and 255 give (255 * 128 + 128) >> 8 = 128; the last column names one pixel twice, so its
    // weight changes nothing.
    const std::vector<SampleColumn> columns = {{0, 1, 0}, {0, 1, 128}, {0, 1, 256}, {1, 1, 77}};
    std::vector<BYTE> out(16);
    SampleRow(in, columns, out);
    EXPECT_EQ((std::vector<BYTE>{0, 0, 0, 0, 100, 50, 20, 128, 200, 100, 40, 255, 200, 100, 40, 255}), out);
}

TEST(TransitionRows, BlocksAreTheMeansOfTheirPixels)
{
    // Two rows of five pixels, blocks of two: means of 2 x 2, 2 x 2 and the last 1 x 2.
    const std::vector<BYTE> row0 = {0, 0, 0, 0, 4, 4, 4, 4, 10, 0, 0, 0, 20, 0, 0, 0, 100, 1, 2, 3};
    const std::vector<BYTE> row1 = {8, 8, 8, 8, 4, 4, 4, 4, 30, 0, 0, 0, 40, 0, 0, 0, 50, 1, 2, 4};
    // Three blocks of four channels. The sums start at zero because each SumBlocks call adds its
    // row to them.
    std::vector<uint32_t> sums(12, 0);
    SumBlocks(row0, 2, sums);
    SumBlocks(row1, 2, sums);
    std::vector<BYTE> out(20);
    FillBlocks(sums, 2, 2, out);
    // The third block is cut to one column, so it divides by 2 pixels, not 4: (100 + 50) / 2 = 75.
    // Its alpha, (3 + 4) / 2, rounds up to 4.
    EXPECT_EQ((std::vector<BYTE>{4, 4, 4, 4, 4, 4, 4, 4, 25, 0, 0, 0, 25, 0, 0, 0, 75, 1, 2, 4}), out);
}

} // namespace
