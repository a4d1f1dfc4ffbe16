// The optimised kernels against the plain ones, byte for byte: random windows, runs,
// targets and alignments, each iteration replayable by its seed.
#include "KernelTestSupport.h"

#include "kernels/DrawKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using namespace OrbelGdiplus;
using GdiplusKernelTest::CRandom;
using GdiplusKernelTest::Crc32;

constexpr std::size_t kCounts[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 64, 100, 257};
constexpr std::size_t kGuard = 64;
constexpr unsigned char kGuardByte = 0x5A;

// A run of target pixels inside guard bytes, at a chosen misalignment.
class CGuardedTarget {
public:
    CGuardedTarget(const std::vector<std::uint32_t>& pixels, std::size_t shift)
        : m_oBytes(4 * pixels.size() + 2 * kGuard + shift, kGuardByte)
        , m_nShift(shift)
    {
        std::memcpy(Pixels(), pixels.data(), 4 * pixels.size());
    }
    unsigned char* Pixels() { return m_oBytes.data() + kGuard + m_nShift; }
    const std::vector<unsigned char>& Bytes() const { return m_oBytes; }

private:
    std::vector<unsigned char> m_oBytes;
    std::size_t m_nShift;
};

// A run whose every position lies where the kernel may sample: from a random start to
// a random end inside the window (bilinear: one pixel in from the right and bottom). The
// window's rows lie pitch pixels apart in the vector.
TransformedRow RandomRun(CRandom& random, const std::vector<std::uint32_t>& window, std::size_t width,
                         std::size_t height, std::size_t pitch, bool bilinear, std::size_t count)
{
    const std::uint64_t limitX = (width - (bilinear ? 1 : 0)) * 65536 - 1;
    const std::uint64_t limitY = (height - (bilinear ? 1 : 0)) * 65536 - 1;
    const auto position = [&](std::uint64_t limit) {
        return static_cast<std::int64_t>(random.Below(static_cast<std::uint32_t>(limit + 1)));
    };
    const std::int64_t x0 = position(limitX), x1 = position(limitX), y0 = position(limitY), y1 = position(limitY);
    const auto steps = static_cast<std::int64_t>(count > 1 ? count - 1 : 1);
    // Steps that stay inside: truncated toward the start.
    const std::int64_t stepX = (x1 - x0) / steps, stepY = (y1 - y0) / steps;
    return {window.data(), width, height, pitch, static_cast<std::uint64_t>(x0), static_cast<std::uint64_t>(y0),
            stepX,         stepY, nullptr, count};
}

class RowKernels : public ::testing::TestWithParam<DrawKernels> { };

TEST_P(RowKernels, TransformedRowsGiveThePlainBytes)
{
    const DrawKernels& kernels = GetParam();
    std::uint32_t folded = 0;
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        CRandom random(seed);
        const bool bilinear = seed % 2 == 1;
        const std::size_t width = 2 + random.Below(40), height = 2 + random.Below(20);
        const std::size_t pitch = width + (seed % 4 == 0 ? random.Below(9) : 0);
        // Bilinear windows are premultiplied; nearest ones hold any pixels.
        const std::vector<std::uint32_t> window =
            bilinear ? random.PremultipliedPixels(pitch * height) : random.Pixels(pitch * height);
        const std::size_t count = kCounts[random.Below(std::size(kCounts))];
        TransformedRow row = RandomRun(random, window, width, height, pitch, bilinear, count);
        const std::vector<std::uint32_t> pixels = random.Pixels(count);
        const std::size_t shift = random.Below(4);
        CGuardedTarget expected(pixels, shift), actual(pixels, shift);
        row.pTarget = expected.Pixels();
        (bilinear ? BilinearRowPlain : NearestRowPlain)(row);
        row.pTarget = actual.Pixels();
        (bilinear ? kernels.pBilinearRow : kernels.pNearestRow)(row);
        ASSERT_EQ(actual.Bytes(), expected.Bytes()) << "seed " << seed << (bilinear ? " bilinear" : " nearest")
                                                    << " window " << width << " x " << height << " count " << count;
        folded = Crc32(actual.Bytes().data(), actual.Bytes().size(), folded);
    }
    // The plain arithmetic's results, pinned: a change to them shows here.
    EXPECT_EQ(folded, 0x4A9D172Du) << std::hex << folded;
}

// Windows too wide for 32-bit lanes go through the plain arithmetic.
TEST_P(RowKernels, WideWindowsGiveThePlainBytes)
{
    const DrawKernels& kernels = GetParam();
    CRandom random(7);
    const std::size_t width = 40000, height = 2;
    const std::vector<std::uint32_t> window = random.PremultipliedPixels(width * height);
    for (const bool bilinear : {true, false}) {
        TransformedRow row = RandomRun(random, window, width, height, width, bilinear, 100);
        const std::vector<std::uint32_t> pixels = random.Pixels(100);
        CGuardedTarget expected(pixels, 0), actual(pixels, 0);
        row.pTarget = expected.Pixels();
        (bilinear ? BilinearRowPlain : NearestRowPlain)(row);
        row.pTarget = actual.Pixels();
        (bilinear ? kernels.pBilinearRow : kernels.pNearestRow)(row);
        EXPECT_EQ(actual.Bytes(), expected.Bytes()) << (bilinear ? "bilinear" : "nearest");
    }
}

TEST_P(RowKernels, CopyOverAndPremultiplyGiveThePlainBytes)
{
    const DrawKernels& kernels = GetParam();
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        CRandom random(seed);
        const std::size_t count = kCounts[random.Below(std::size(kCounts))];
        const std::vector<std::uint32_t> source = random.Pixels(count);
        const std::vector<std::uint32_t> pixels = random.Pixels(count);
        const std::size_t shift = random.Below(4);
        CGuardedTarget from(source, (shift + 1) % 4);
        CGuardedTarget expected(pixels, shift), actual(pixels, shift);
        CopyOverRowPlain(from.Pixels(), expected.Pixels(), count);
        kernels.pCopyOverRow(from.Pixels(), actual.Pixels(), count);
        ASSERT_EQ(actual.Bytes(), expected.Bytes()) << "copy-over, seed " << seed << " count " << count;
        std::vector<std::uint32_t> plain(count), optimised(count);
        PremultiplyRowPlain(from.Pixels(), plain.data(), count);
        kernels.pPremultiplyRow(from.Pixels(), optimised.data(), count);
        ASSERT_EQ(optimised, plain) << "premultiply, seed " << seed << " count " << count;
        // Onto a clear target: the copy-over onto 0, whatever the target's memory held.
        CGuardedTarget cleared(std::vector<std::uint32_t>(count, 0u), shift), onto(pixels, shift);
        CopyOverRowPlain(from.Pixels(), cleared.Pixels(), count);
        kernels.pCopyOntoClearRow(from.Pixels(), onto.Pixels(), count);
        ASSERT_EQ(onto.Bytes(), cleared.Bytes()) << "copy onto clear, seed " << seed << " count " << count;
    }
}

// Pixels in runs of one kind (opaque, transparent, one colour, any) over targets that are
// opaque or not in runs of their own: the steps that find all their samples or targets of
// one kind take their short ways, and must still give the plain bytes.
std::vector<std::uint32_t> PixelsInRuns(CRandom& random, std::size_t n)
{
    std::vector<std::uint32_t> pixels = random.Pixels(n);
    for (std::size_t at = 0; at < n;) {
        const std::size_t run = std::min<std::size_t>(1 + random.Below(48), n - at);
        const std::uint32_t kind = random.Below(4);
        for (std::size_t i = at; i < at + run; ++i)
            pixels[i] = kind == 0 ? pixels[i] | 0xFF000000u : kind == 1 ? 0u : kind == 2 ? pixels[at] : pixels[i];
        at += run;
    }
    return pixels;
}

TEST_P(RowKernels, RunsOfOneKindGiveThePlainBytes)
{
    const DrawKernels& kernels = GetParam();
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        CRandom random(seed);
        const std::size_t count = kCounts[random.Below(std::size(kCounts))] + random.Below(3) * 64;
        const std::size_t shift = random.Below(4);
        const std::vector<std::uint32_t> pixels = PixelsInRuns(random, count);
        // Transformed rows over such windows, nearest and bilinear.
        const bool bilinear = seed % 2 == 1;
        const std::size_t width = 2 + random.Below(80), height = 2 + random.Below(20);
        std::vector<std::uint32_t> window = PixelsInRuns(random, width * height);
        if (bilinear)
            for (auto& p : window)
                p = Premultiply(p);
        TransformedRow row = RandomRun(random, window, width, height, width, bilinear, count);
        CGuardedTarget expected(pixels, shift), actual(pixels, shift);
        row.pTarget = expected.Pixels();
        (bilinear ? BilinearRowPlain : NearestRowPlain)(row);
        row.pTarget = actual.Pixels();
        (bilinear ? kernels.pBilinearRow : kernels.pNearestRow)(row);
        ASSERT_EQ(actual.Bytes(), expected.Bytes()) << "seed " << seed << (bilinear ? " bilinear" : " nearest");
        // The copy-over and the premultiplication of such rows.
        const std::vector<std::uint32_t> source = PixelsInRuns(random, count);
        CGuardedTarget from(source, (shift + 1) % 4);
        CGuardedTarget expectedCopy(pixels, shift), actualCopy(pixels, shift);
        CopyOverRowPlain(from.Pixels(), expectedCopy.Pixels(), count);
        kernels.pCopyOverRow(from.Pixels(), actualCopy.Pixels(), count);
        ASSERT_EQ(actualCopy.Bytes(), expectedCopy.Bytes()) << "copy-over, seed " << seed;
        std::vector<std::uint32_t> plain(count), optimised(count);
        PremultiplyRowPlain(from.Pixels(), plain.data(), count);
        kernels.pPremultiplyRow(from.Pixels(), optimised.data(), count);
        ASSERT_EQ(optimised, plain) << "premultiply, seed " << seed;
    }
}

// Transformed rows over targets that are all transparent, as a cleared canvas is: alpha
// 0 with any colour, or all bytes 0, in runs, the samples in runs of one kind. A step
// whose targets are all transparent keeps nothing of them but where its sample is.
TEST_P(RowKernels, TransparentTargetsGiveThePlainBytes)
{
    const DrawKernels& kernels = GetParam();
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        CRandom random(seed);
        const std::size_t count = kCounts[random.Below(std::size(kCounts))] + random.Below(3) * 64;
        const std::size_t shift = random.Below(4);
        std::vector<std::uint32_t> pixels = random.Pixels(count);
        const bool cleared = seed % 3 == 0;
        for (auto& p : pixels)
            p = cleared ? 0u : p & 0x00FFFFFFu;
        const bool bilinear = seed % 2 == 1;
        const std::size_t width = 2 + random.Below(80), height = 2 + random.Below(20);
        std::vector<std::uint32_t> window = PixelsInRuns(random, width * height);
        if (bilinear)
            for (auto& p : window)
                p = Premultiply(p);
        TransformedRow row = RandomRun(random, window, width, height, width, bilinear, count);
        CGuardedTarget expected(pixels, shift), actual(pixels, shift);
        row.pTarget = expected.Pixels();
        (bilinear ? BilinearRowPlain : NearestRowPlain)(row);
        row.pTarget = actual.Pixels();
        (bilinear ? kernels.pBilinearRow : kernels.pNearestRow)(row);
        ASSERT_EQ(actual.Bytes(), expected.Bytes()) << "seed " << seed << (bilinear ? " bilinear" : " nearest");
    }
}

INSTANTIATE_TEST_SUITE_P(Supported, RowKernels, ::testing::ValuesIn(SupportedDrawKernels()),
                         [](const ::testing::TestParamInfo<DrawKernels>& info) {
                             return std::string(info.param.sName);
                         });

} // namespace
