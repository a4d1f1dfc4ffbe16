// The blend kernels: each against the defining formula over every input, and each
// against the reference byte for byte on random rows of many widths and alignments.
#include "pixels/BlendRow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// The definition, written out again here so that the reference is tested too.
BYTE Expected(unsigned s, unsigned d, unsigned a) { return static_cast<BYTE>((s * a + d * (255 - a) + 127) / 255); }

// Each kernel blends 65536 pixels for each of 256 alphas, over 16 million pixels, so a rounding
// error in a single combination cannot slip through.
TEST(BlendRow, EveryKernelFollowsTheFormulaForEveryInput)
{
    // Pixel i of a row: overlay colour s = i % 256 and destination colour d = i / 256 (the
    // other channels mirror them), so one row per overlay alpha covers every (overlay,
    // destination, alpha) triple.
    constexpr std::size_t kPixels = 65536;
    std::vector<BYTE> overlay(4 * kPixels);
    std::vector<BYTE> start(4 * kPixels);
    for (std::size_t i = 0; i < kPixels; ++i) {
        // The low byte of the index is the overlay and the high byte the destination: pixel 770 is
        // 3 * 256 + 2, so s is 2 and d is 3.
        const BYTE s = static_cast<BYTE>(i & 255), d = static_cast<BYTE>(i >> 8);
        // The green byte runs opposite to its neighbours, so a kernel that mixes up channels is
        // caught. The last byte is alpha, filled in for each pass below.
        const BYTE pixel[4] = {s, static_cast<BYTE>(255 - s), s, 0};
        // Here the third byte is the mirrored one, so the first three channels each meet a
        // different pairing of overlay and destination.
        const BYTE under[4] = {d, d, static_cast<BYTE>(255 - d), d};
        std::copy_n(pixel, 4, &overlay[4 * i]);
        std::copy_n(under, 4, &start[4 * i]);
    }
    std::vector<BYTE> blended(256 * 256); // blended[s * 256 + d] for the current alpha
    for (unsigned a = 0; a < 256; ++a) {
        for (std::size_t i = 3; i < overlay.size(); i += 4)
            overlay[i] = static_cast<BYTE>(a);
        // The table is packed the other way round from the pixel index: overlay in the high byte,
        // destination in the low one. For s 200, d 100 and alpha 128 the sum is 25600 + 12700 +
        // 127, and dividing by 255 gives 150.
        for (unsigned sd = 0; sd < 65536; ++sd)
            blended[sd] = Expected(sd >> 8, sd & 255, a);
        for (const BlendRowKernel& kernel : BlendRowKernels()) {
            // A kernel blends in place, so each one needs a fresh copy of the starting row.
            std::vector<BYTE> destination = start;
            kernel.m_pBlend(destination, overlay);
            for (std::size_t i = 0; i < kPixels; ++i) {
                const unsigned s = i & 255, d = unsigned(i >> 8);
                // The mirrored channels look up 255 - s or 255 - d. The alpha byte is blended as
                // if the overlay held 255 there, not its own alpha: over a destination alpha of 0,
                // an overlay alpha of 128 gives (255 * 128 + 127) / 255 = 128.
                const BYTE expected[4] = {blended[s * 256 + d], blended[(255 - s) * 256 + d],
                                          blended[s * 256 + (255 - d)], blended[255 * 256 + d]};
                // One plain comparison per pixel keeps the loop fast, and FAIL leaves the test at
                // the first mismatch instead of printing thousands.
                if (!std::equal(expected, expected + 4, &destination[4 * i]))
                    FAIL() << kernel.m_sName << ": alpha " << a << ", overlay " << s << ", destination " << d
                           << ": got " << int(destination[4 * i]) << "," << int(destination[4 * i + 1]) << ","
                           << int(destination[4 * i + 2]) << "," << int(destination[4 * i + 3]) << ", expected "
                           << int(expected[0]) << "," << int(expected[1]) << "," << int(expected[2]) << ","
                           << int(expected[3]);
            }
        }
    }
}

// At the two ends the formula is exact: with alpha 0 it reduces to (d * 255 + 127) / 255, which is
// d, and with 255 to s. Kernels may shortcut these cases but must give the same bytes.
TEST(BlendRow, AlphaZeroKeepsAndAlphaFullCopies)
{
    for (const BlendRowKernel& kernel : BlendRowKernels()) {
        SCOPED_TRACE(kernel.m_sName);
        // Five pixels are one more than a 16-byte vector holds, so the leftover pixel is checked
        // as well. The destination alphas differ, to show that they are kept too.
        std::vector<BYTE> destination = {1, 2, 3, 4, 9, 8, 7, 6, 10, 20, 30, 0, 200, 100, 50, 128, 5, 5, 5, 5};
        const std::vector<BYTE> keep = destination;
        // The colours are not zero although the alpha is: a kernel that added them without
        // multiplying by alpha would change the row.
        const std::vector<BYTE> clear = {77, 88, 99, 0, 1, 1, 1, 0, 0, 0, 0, 0, 255, 255, 255, 0, 3, 4, 5, 0};
        kernel.m_pBlend(destination, clear);
        EXPECT_EQ(keep, destination);
        const std::vector<BYTE> opaque = {77, 88, 99, 255, 1, 1, 1, 255, 0, 0, 0, 255, 255, 255, 255, 255, 3, 4, 5, 255};
        // Runs on the same row, which the clear overlay has left at its starting values.
        kernel.m_pBlend(destination, opaque);
        EXPECT_EQ(opaque, destination);
    }
}

// Random rows at widths around the vector sizes, at every start alignment of both rows,
// with guard bytes on both sides that no kernel may touch.
TEST(BlendRow, EveryKernelMatchesTheReferenceOnRandomRows)
{
    // Zero is the empty row; most of the others sit on or next to a power of two, where a kernel
    // passes from whole vectors to leftover pixels.
    const std::size_t widths[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 64, 100, 1023, 4099};
    // A shift moves the row inside its buffer, leaving 16 + shift bytes before it and 16 - shift
    // after. With the largest shift, 7, there are still 9 bytes behind the row.
    constexpr std::size_t kGuard = 16;
    // A fixed seed makes mt19937 give the same rows on each run, so a failure can be repeated.
    std::mt19937 random(20240611);
    for (const BlendRowKernel& kernel : BlendRowKernels()) {
        for (std::size_t width : widths)
            for (std::size_t dstShift = 0; dstShift < 4; ++dstShift)
                for (std::size_t srcShift : {0, 1, 3, 7}) {
                    SCOPED_TRACE(testing::Message() << kernel.m_sName << " width " << width << " shifts " << dstShift
                                                    << "," << srcShift);
                    const std::size_t bytes = 4 * width;
                    std::vector<BYTE> overlay(bytes + 2 * kGuard);
                    std::vector<BYTE> expected(bytes + 2 * kGuard);
                    for (BYTE& b : overlay)
                        b = static_cast<BYTE>(random());
                    for (BYTE& b : expected)
                        b = static_cast<BYTE>(random());
                    // Alphas 0 and 255 are frequent in real overlays: make a third of them so.
                    for (std::size_t i = 0; i < width; ++i)
                        if (random() % 3 == 0)
                            overlay[kGuard + srcShift + 4 * i + 3] = random() % 2 ? 255 : 0;
                    // Copied before either blend, so both results start from the same pixels and
                    // the same guard bytes.
                    std::vector<BYTE> actual = expected;
                    const std::span<const BYTE> source(overlay.data() + kGuard + srcShift, bytes);
                    BlendRowReference(std::span<BYTE>(expected.data() + kGuard + dstShift, bytes), source);
                    kernel.m_pBlend(std::span<BYTE>(actual.data() + kGuard + dstShift, bytes), source);
                    // Compares the whole buffers, so a write into the guards fails just as a wrong
                    // pixel does.
                    ASSERT_EQ(expected, actual);
                }
    }
}

// Rows made of runs, as an opaque canvas and a keyed overlay give them: opaque pixels equal
// to the destination's, opaque ones that differ, transparent ones and any alphas, in runs
// of lengths around the vector sizes, at misalignments of both rows.
TEST(BlendRow, EveryKernelMatchesTheReferenceOnRunsOfOpaqueAndTransparentPixels)
{
    // The kinds say how a random pixel is adjusted; kAnyAlpha leaves it as drawn.
    enum Kind { kSameOpaque, kOtherOpaque, kTransparent, kAnyAlpha };
    struct RunCase {
        const char* sName;
        std::vector<std::pair<Kind, std::size_t>> oRuns;
    };
    // Lengths are in pixels. In the third case the one differing pixel is at index 8, right after
    // two full groups of four, so a kernel that skips equal groups must notice the change at a
    // group's start.
    const RunCase cases[] = {
        {"all the destination, opaque", {{kSameOpaque, 1000}}},
        {"all opaque, differing", {{kOtherOpaque, 999}}},
        {"opaque with one differing pixel", {{kSameOpaque, 8}, {kOtherOpaque, 1}, {kSameOpaque, 23}}},
        {"canvas: destination, overlay, destination",
         {{kSameOpaque, 13}, {kAnyAlpha, 5}, {kOtherOpaque, 40}, {kAnyAlpha, 3}, {kSameOpaque, 17}}},
        {"transparent runs", {{kTransparent, 9}, {kOtherOpaque, 7}, {kTransparent, 16}, {kAnyAlpha, 1}}},
        {"short alternations", {{kSameOpaque, 1}, {kTransparent, 1}, {kOtherOpaque, 1}, {kAnyAlpha, 1},
                                {kSameOpaque, 7}, {kTransparent, 8}, {kOtherOpaque, 9}, {kAnyAlpha, 15}}},
    };
    constexpr std::size_t kGuard = 16;
    std::mt19937 random(99);
    for (const RunCase& c : cases)
        for (std::size_t dstShift = 0; dstShift < 4; ++dstShift)
            for (std::size_t srcShift : {0, 2, 5}) {
                std::size_t width = 0;
                for (const auto& run : c.oRuns)
                    width += run.second;
                std::vector<BYTE> under(4 * width + 2 * kGuard), overlay(4 * width + 2 * kGuard);
                for (BYTE& b : under)
                    b = static_cast<BYTE>(random());
                // Both pointers go into vectors that keep their size from here on, so they stay
                // valid. The shifts are in bytes and can put a row off a pixel boundary.
                BYTE* d = under.data() + kGuard + dstShift;
                BYTE* o = overlay.data() + kGuard + srcShift;
                std::size_t at = 0;
                for (const auto& [kind, length] : c.oRuns)
                    for (std::size_t k = 0; k < length; ++k, ++at) {
                        for (int channel = 0; channel < 4; ++channel)
                            o[4 * at + channel] = static_cast<BYTE>(random());
                        // The order matters: the destination is made opaque first and then copied
                        // whole, so the overlay receives the 255 as well. Copying first would
                        // leave the overlay with a random alpha.
                        if (kind == kSameOpaque)
                            d[4 * at + 3] = 255, std::copy_n(d + 4 * at, 4, o + 4 * at);
                        else if (kind == kOtherOpaque)
                            o[4 * at + 3] = 255;
                        else if (kind == kTransparent)
                            o[4 * at + 3] = 0;
                    }
                const std::span<const BYTE> source(o, 4 * width);
                // Taken only after the runs are written, because kSameOpaque changes the
                // destination row too.
                std::vector<BYTE> expected = under;
                BlendRowReference(std::span<BYTE>(expected.data() + kGuard + dstShift, 4 * width), source);
                for (const BlendRowKernel& kernel : BlendRowKernels()) {
                    SCOPED_TRACE(testing::Message() << kernel.m_sName << ", " << c.sName << ", shifts " << dstShift
                                                    << "," << srcShift);
                    std::vector<BYTE> actual = under;
                    kernel.m_pBlend(std::span<BYTE>(actual.data() + kGuard + dstShift, 4 * width), source);
                    EXPECT_EQ(expected, actual);
                }
            }
}

// The two spans may differ in length, and neither need be a multiple of four. The shorter one sets
// the count, and an incomplete pixel at its end is left alone.
TEST(BlendRow, BlendsWholePixelsOfTheShorterSpan)
{
    for (const BlendRowKernel& kernel : BlendRowKernels()) {
        SCOPED_TRACE(kernel.m_sName);
        const std::vector<BYTE> opaque(40, 255);
        std::vector<BYTE> destination(40, 0);
        kernel.m_pBlend(std::span<BYTE>(destination.data(), 23), opaque); // 5 pixels and 3 bytes
        // 23 / 4 is 5 whole pixels, so 20 bytes turn to 255. Bytes 20 to 22 lie in the span but
        // must stay 0, as must those beyond it.
        for (std::size_t i = 0; i < destination.size(); ++i)
            EXPECT_EQ(i < 20 ? 255 : 0, destination[i]) << "byte " << i;
        std::fill(destination.begin(), destination.end(), BYTE(0));
        // Now the overlay is the shorter: 9 bytes hold 2 pixels, so 8 bytes change although the
        // destination has room for 10 pixels.
        kernel.m_pBlend(destination, std::span<const BYTE>(opaque.data(), 9)); // 2 pixels
        for (std::size_t i = 0; i < destination.size(); ++i)
            EXPECT_EQ(i < 8 ? 255 : 0, destination[i]) << "byte " << i;
    }
}

TEST(BlendRow, BlendsARowIntoItself)
{
    std::mt19937 random(7);
    // 37 pixels are nine groups of four and one over, so vector and leftover code both meet the
    // overlap.
    std::vector<BYTE> row(4 * 37);
    for (BYTE& b : row)
        b = static_cast<BYTE>(random());
    std::vector<BYTE> expected = row;
    // The reference reads its overlay from a separate copy, so the expected row does not depend on
    // how overlapping spans behave.
    const std::vector<BYTE> copy = row;
    BlendRowReference(expected, copy);
    for (const BlendRowKernel& kernel : BlendRowKernels()) {
        std::vector<BYTE> actual = row;
        // Source and destination are the same bytes: a kernel must read a pixel before it writes
        // it and must not read it again afterwards.
        kernel.m_pBlend(actual, actual);
        EXPECT_EQ(expected, actual) << kernel.m_sName;
    }
}

// Ties the tests above to what callers get: they run over the table, so a selected kernel outside
// it would go untested.
TEST(BlendRow, TheChosenKernelIsOneOfTheTable)
{
    bool found = false;
    for (const BlendRowKernel& kernel : BlendRowKernels())
        found = found || kernel.m_pBlend == SelectBlendRow();
    EXPECT_TRUE(found);
    EXPECT_GE(BlendRowKernels().size(), 2u) << "SSE2 is the baseline: an optimised kernel exists";
}

} // namespace
