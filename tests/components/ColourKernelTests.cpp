// The colour kernels (YUV decode and encode rows, packed YUV rows): each optimised kernel
// against the reference byte for byte on random rows of many widths and alignments, and
// the reference against the real-valued BT.601 and BT.709 formulas, in limited and full
// range, and chroma siting.
#include "ColourFormulas.h"
#include "PixelTestSupport.h"

#include "pixels/BlendRow.h"
#include "pixels/MaskRow.h"
#include "pixels/PackedRow.h"
#include "pixels/YuvDecodeRow.h"
#include "pixels/YuvEncodeRow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The loops in this file run over pointers, so each case uses the shared matrix object itself and
// can print its m_sName when it fails. Both standards stand here in limited and full range; a
// matrix added to this table is picked up by the decode and encode tests alike.
const YuvMatrix* const kMatrices[] = {&kBt601, &kBt709, &kBt601Full, &kBt709Full};

// The reference decodes each random row once, then each kernel in the table decodes the same input
// and must give the same bytes. The reference is itself the first entry of that table, so the
// first comparison is of the reference with itself.
TEST(YuvDecodeRow, EveryKernelMatchesTheReference)
{
    TestRandom random(1001);
    for (const YuvMatrix* matrix : kMatrices)
        for (std::size_t width : kRowWidths)
            for (std::size_t extra : {0, 1}) // chroma ends with the row, or one sample later
                for (std::size_t shift : {0, 1, 3}) {
                    // One chroma sample serves two pixels, and a last odd pixel has a sample of
                    // its own: width 5 needs 3. With extra set, an even row has a sample to the
                    // right of its last pixel to interpolate with; without it, the last sample has
                    // to be repeated.
                    const std::size_t chroma = (width + 1) / 2 + extra;
                    // The row starts shift bytes into the vector and ends exactly where the vector
                    // ends. The shift varies the alignment, and a kernel that reads beyond the
                    // last sample leaves the vector.
                    const std::vector<BYTE> y = random.Bytes(width + shift);
                    // In the order the decoder takes them: U of the near row, U of the far row, V
                    // of the near row, V of the far row. Each has its own random bytes, so a
                    // kernel that mixes up two planes gives a different result.
                    std::vector<BYTE> planes[4];
                    for (std::vector<BYTE>& plane : planes)
                        plane = random.Bytes(chroma + shift);
                    // The row lies between guard bytes that hold the fill value, and All() returns
                    // the guards with the row. Expected and actual rows must have the same size,
                    // shift and fill, or they would differ before any pixel is written.
                    GuardedRow expected(4 * width, shift, 0x5A);
                    YuvDecodeRowReference(y.data() + shift, planes[0].data() + shift, planes[1].data() + shift,
                                          planes[2].data() + shift, planes[3].data() + shift, chroma, expected.Data(),
                                          width, *matrix);
                    for (const YuvDecodeRowKernel& kernel : YuvDecodeRowKernels()) {
                        GuardedRow actual(4 * width, shift, 0x5A);
                        kernel.m_pDecode(y.data() + shift, planes[0].data() + shift, planes[1].data() + shift,
                                         planes[2].data() + shift, planes[3].data() + shift, chroma, actual.Data(),
                                         width, *matrix);
                        // Comparing the whole buffer catches a write before or after the row as
                        // well as a wrong pixel.
                        ASSERT_EQ(expected.All(), actual.All()) << kernel.m_sName << " " << matrix->m_sName
                                                                << " width " << width << " chroma " << chroma
                                                                << " shift " << shift;
                    }
                }
}

// U and V go in steps of 3, which includes both 0 and 255 (3 * 85), so 86 * 86 chroma pairs meet
// all 256 luma values for each matrix.
TEST(YuvDecodeRow, IsWithinRoundingOfTheExactMatrix)
{
    for (const YuvMatrix* matrix : kMatrices)
        for (int u = 0; u < 256; u += 3)
            for (int v = 0; v < 256; v += 3) {
                // Every luma value in one row, over constant chroma.
                BYTE y[256];
                for (int i = 0; i < 256; ++i)
                    y[i] = static_cast<BYTE>(i);
                // With all samples equal, and the same row passed as near and far, interpolation
                // has nothing to change: pixel i decodes from exactly Y = i, U = u and V = v. 128
                // samples serve the 256 pixels.
                const std::vector<BYTE> us(128, static_cast<BYTE>(u)), vs(128, static_cast<BYTE>(v));
                BYTE bgra[4 * 256];
                YuvDecodeRowReference(y, us.data(), us.data(), vs.data(), vs.data(), 128, bgra, 256, *matrix);
                for (int i = 0; i < 256; ++i) {
                    const ExactRgb exact = ExactDecode(*matrix, i, u, v);
                    // Listed in the byte order of a BGRA pixel, so that c indexes both the decoded
                    // bytes and the exact values.
                    const double channels[3] = {exact.m_dB, exact.m_dG, exact.m_dR};
                    // FAIL returns from the test, so only the first channel out of tolerance is
                    // reported.
                    for (int c = 0; c < 3; ++c)
                        if (std::fabs(bgra[4 * i + c] - channels[c]) > kTolerance)
                            FAIL() << matrix->m_sName << " Y " << i << " U " << u << " V " << v << " channel " << c
                                   << ": got " << int(bgra[4 * i + c]) << ", exact " << channels[c];
                    ASSERT_EQ(255, bgra[4 * i + 3]);
                }
            }
}

// Each pixel of the interpolated row is compared with a pixel decoded from flat chroma of the
// expected value. The test therefore checks where chroma is taken from without repeating the
// matrix arithmetic.
TEST(YuvDecodeRow, InterpolatesChromaBetweenItsSites)
{
    // Chroma samples 100 and 140 on a row; the rows above weigh 3 : 1.
    const BYTE y[4] = {120, 120, 120, 120};
    // The values are chosen so that the weighted results are whole numbers: (3 * 100 + 60) / 4 =
    // 90 and (3 * 140 + 20) / 4 = 110, with a mean of 100 for the pixel between them. Rounding
    // plays no part in the expected values.
    const BYTE nearRow[2] = {100, 140}, farRow[2] = {60, 20};
    const struct {
        const BYTE* m_pNear;
        const BYTE* m_pFar;
        BYTE m_nExpected[4]; // chroma each pixel must decode with
    } cases[] = {
        {nearRow, nearRow, {100, 120, 140, 140}}, // even: its sample; odd: the mean; last: the last
        {nearRow, farRow, {90, 100, 110, 110}},   // 3/4 of the near row, 1/4 of the far one
    };
    for (const auto& c : cases)
        for (const YuvMatrix* matrix : kMatrices) {
            BYTE bgra[16];
            // The same samples serve as U and V, so one expected value describes both.
            YuvDecodeRowReference(y, c.m_pNear, c.m_pFar, c.m_pNear, c.m_pFar, 2, bgra, 4, *matrix);
            for (int i = 0; i < 4; ++i) {
                const BYTE flat[2] = {c.m_nExpected[i], c.m_nExpected[i]};
                // Room for two pixels, because one chroma sample serves a pair. Only the first is
                // compared; its luma is 120, like that of every pixel in y.
                BYTE expected[8];
                YuvDecodeRowReference(y, flat, flat, flat, flat, 1, expected, 2, *matrix);
                EXPECT_TRUE(std::equal(expected, expected + 4, bgra + 4 * i))
                    << matrix->m_sName << " pixel " << i << " should have chroma " << int(c.m_nExpected[i]);
            }
        }
}

// Luma and chroma are separate functions of a kernel: luma reads one row, chroma reads two rows
// and gives one U and one V sample for each pair of columns. Both are compared with the reference
// on the same input.
TEST(YuvEncodeRow, EveryKernelMatchesTheReference)
{
    TestRandom random(2002);
    for (const YuvMatrix* matrix : kMatrices)
        for (std::size_t width : kRowWidths)
            for (bool left : {false, true})
                for (std::size_t shift : {0, 1, 2}) {
                    // With left context the rows start one pixel into their buffers.
                    const std::vector<BYTE> row0 = random.Bytes(4 * (width + 1) + shift);
                    const std::vector<BYTE> row1 = random.Bytes(4 * (width + 1) + shift);
                    // The pixel just before a is real data, which chroma may read when left is
                    // true: sample 0 is centred on pixel 0 and its footprint reaches pixel -1.
                    // This is why each buffer holds width + 1 pixels.
                    const BYTE* a = row0.data() + 4 + shift;
                    const BYTE* b = row1.data() + 4 + shift;
                    // Rounded up, so that an odd last pixel still gets a sample: width 7 gives 4.
                    const std::size_t chroma = (width + 1) / 2;
                    GuardedRow y(width, shift, 0xA5), u(chroma, shift, 0xA5), v(chroma, shift, 0xA5);
                    YuvEncodeLumaReference(a, y.Data(), width, *matrix);
                    YuvEncodeChromaReference(a, b, left, u.Data(), v.Data(), width, *matrix);
                    for (const YuvEncodeRowKernel& kernel : YuvEncodeRowKernels()) {
                        GuardedRow ky(width, shift, 0xA5), ku(chroma, shift, 0xA5), kv(chroma, shift, 0xA5);
                        kernel.m_pLuma(a, ky.Data(), width, *matrix);
                        kernel.m_pChroma(a, b, left, ku.Data(), kv.Data(), width, *matrix);
                        SCOPED_TRACE(testing::Message() << kernel.m_sName << " " << matrix->m_sName << " width "
                                                        << width << " left " << left << " shift " << shift);
                        // The three planes are compared guards included, so a write outside any of
                        // them fails too.
                        ASSERT_EQ(y.All(), ky.All());
                        ASSERT_EQ(u.All(), ku.All());
                        ASSERT_EQ(v.All(), kv.All());
                    }
                }
}

// Blue takes all 256 values while red and green go in steps of 3 from 0 to 255, which makes 86 *
// 86 * 256 colours for each matrix.
TEST(YuvEncodeRow, IsWithinRoundingOfTheExactMatrix)
{
    for (const YuvMatrix* matrix : kMatrices)
        for (int r = 0; r < 256; r += 3)
            for (int g = 0; g < 256; g += 3)
                for (int b = 0; b < 256; ++b) {
                    // Two pixels of the colour: the chroma footprint holds nothing else.
                    const BYTE pair[8] = {BYTE(b), BYTE(g), BYTE(r), 0, BYTE(b), BYTE(g), BYTE(r), 0};
                    BYTE y[2], u[1], v[1];
                    YuvEncodeLumaReference(pair, y, 2, *matrix);
                    // The same row is passed as upper and lower and there is no left context, so
                    // the weighted mean of the footprint is the colour itself and the single
                    // sample can be compared with the exact value.
                    YuvEncodeChromaReference(pair, pair, false, u, v, 2, *matrix);
                    // The arguments go blue, green, red, as in the pixel bytes, although the loops
                    // run from red to blue.
                    const ExactYuv exact = ExactEncode(*matrix, b, g, r);
                    if (std::fabs(y[0] - exact.m_dY) > kTolerance || std::fabs(u[0] - exact.m_dU) > kTolerance ||
                        std::fabs(v[0] - exact.m_dV) > kTolerance)
                        FAIL() << matrix->m_sName << " B " << b << " G " << g << " R " << r << ": got " << int(y[0])
                               << "," << int(u[0]) << "," << int(v[0]) << ", exact " << exact.m_dY << ","
                               << exact.m_dU << "," << exact.m_dV;
                }
}

TEST(YuvEncodeRow, GreyIsExactWithNeutralChroma)
{
    for (const YuvMatrix* matrix : kMatrices)
        for (int grey = 0; grey < 256; ++grey) {
            // The fourth bytes differ, 9 and 200, while the colours are equal: the results must
            // not depend on alpha.
            const BYTE pixel[8] = {BYTE(grey), BYTE(grey), BYTE(grey), 9, BYTE(grey), BYTE(grey), BYTE(grey), 200};
            BYTE y[2], u[1], v[1];
            YuvEncodeLumaReference(pixel, y, 2, *matrix);
            YuvEncodeChromaReference(pixel, pixel, false, u, v, 2, *matrix);
            const CodedRange range = RangeOf(*matrix);
            // No tolerance here: grey must give the nearest luma. In limited range black is 16 and
            // white 16 + 219 = 235, so grey 128 gives 16 + 128 * 219 / 255 = 125.9, which rounds
            // to 126.
            EXPECT_EQ(std::lround(range.m_dBlack + grey * range.m_dLuma), y[0]) << matrix->m_sName << " grey " << grey;
            // 128 stands for a colour difference of zero, so any deviation would tint a grey
            // picture.
            EXPECT_EQ(128, u[0]) << matrix->m_sName << " grey " << grey;
            EXPECT_EQ(128, v[0]) << matrix->m_sName << " grey " << grey;
            BYTE bgra[8];
            YuvDecodeRowReference(y, u, u, v, v, 1, bgra, 2, *matrix);
            // Only the equality of the three channels is checked, not their return to the original
            // grey, because limited range has fewer luma steps than there are greys.
            EXPECT_TRUE(bgra[0] == bgra[1] && bgra[1] == bgra[2]) << "neutral chroma decodes to grey";
        }
}

// Chroma stands for pixels 2j - 1, 2j, 2j + 1 weighted 1 : 2 : 1 in both rows: on a ramp
// that rises by two a pixel, sample j is the colour of pixel 2j; with two rows it is their
// mean.
TEST(YuvEncodeRow, ChromaIsSitedOnTheEvenPixels)
{
    // Even, so that each of the 20 samples has a full pair of pixels, and short enough that the
    // ramps stay within a byte: at x = 39 the values are 118 and 122 in row0, 138 and 102 in row1.
    constexpr int kWidth = 40;
    BYTE row0[4 * kWidth], row1[4 * kWidth];
    for (int x = 0; x < kWidth; ++x) {
        // Blue rises and red falls by two a pixel while green stays constant. On such a ramp the 1
        // : 2 : 1 mean is the middle pixel: blue 42, 44, 46 around pixel 2 gives (42 + 88 + 46) /
        // 4 = 44. Siting between the two pixels of a pair would give another value.
        const BYTE a[4] = {static_cast<BYTE>(40 + 2 * x), 90, static_cast<BYTE>(200 - 2 * x), 255};
        const BYTE b[4] = {static_cast<BYTE>(60 + 2 * x), 130, static_cast<BYTE>(180 - 2 * x), 255};
        std::copy_n(a, 4, row0 + 4 * x);
        std::copy_n(b, 4, row1 + 4 * x);
    }
    for (const YuvMatrix* matrix : kMatrices) {
        BYTE u[kWidth / 2], v[kWidth / 2], pairU[kWidth / 2], pairV[kWidth / 2];
        YuvEncodeChromaReference(row0, row0, false, u, v, kWidth, *matrix);
        YuvEncodeChromaReference(row0, row1, false, pairU, pairV, kWidth, *matrix);
        // Sample 0 is left out: without left context it has no pixel -1, so its footprint is not
        // symmetrical on the ramp. The last sample, 19, uses pixels 37 to 39, which all exist.
        for (int j = 1; j < kWidth / 2; ++j) {
            // Sample j is centred on pixel 2j, which starts at byte 4 * 2j.
            const BYTE* pixel = row0 + 8 * j;
            const BYTE* below = row1 + 8 * j;
            // Each holds one colour twice, so that encoding it alone gives the chroma of that
            // colour with no neighbours mixed in. For j = 1, mean has blue (44 + 64) / 2 = 54.
            BYTE alone[8], mean[8];
            for (int c = 0; c < 4; ++c) {
                alone[c] = alone[4 + c] = pixel[c];
                mean[c] = mean[4 + c] = static_cast<BYTE>((pixel[c] + below[c]) / 2); // exact: both even
            }
            BYTE eu, ev, mu, mv;
            YuvEncodeChromaReference(alone, alone, false, &eu, &ev, 2, *matrix);
            YuvEncodeChromaReference(mean, mean, false, &mu, &mv, 2, *matrix);
            EXPECT_EQ(eu, u[j]) << matrix->m_sName << " sample " << j;
            EXPECT_EQ(ev, v[j]) << matrix->m_sName << " sample " << j;
            EXPECT_EQ(mu, pairU[j]) << matrix->m_sName << " sample " << j << " of two rows";
            EXPECT_EQ(mv, pairV[j]) << matrix->m_sName << " sample " << j << " of two rows";
        }
    }
}

// Unpacking is compared with the reference; then each kernel packs its own planes again and must
// arrive at the original bytes.
TEST(PackedYuvRow, EveryKernelMatchesTheReferenceAndInverts)
{
    TestRandom random(3003);
    for (PackedYuvOrder order : {PackedYuvOrder::Yuy2, PackedYuvOrder::Uyvy})
        for (std::size_t width : kRowWidths)
            for (std::size_t shift : {0, 1, 3}) {
                // A unit is four bytes for two pixels: two luma, one U and one V. Width 5 needs 3
                // units, or 12 bytes.
                const std::size_t units = (width + 1) / 2;
                std::vector<BYTE> packed = random.Bytes(4 * units + shift);
                // Unpacking gives only width luma bytes, so a random value in the unused place
                // could not come back from packing. For width 5 the last unit starts at byte 8:
                // YUY2 copies byte 8 to byte 10, UYVY byte 9 to byte 11.
                if (width % 2) // the unused second luma byte of an odd row copies the first
                    packed[shift + 4 * (units - 1) + (order == PackedYuvOrder::Yuy2 ? 2 : 3)] =
                        packed[shift + 4 * (units - 1) + (order == PackedYuvOrder::Yuy2 ? 0 : 1)];
                // The table keeps the reference first, which EachFamilyChoosesItsFastestKernel
                // checks.
                const PackedYuvRowKernel& reference = PackedYuvRowKernels().front();
                GuardedRow y(width, shift, 1), u(units, shift, 2), v(units, shift, 3);
                reference.Unpack(order)(packed.data() + shift, y.Data(), u.Data(), v.Data(), width);
                for (const PackedYuvRowKernel& kernel : PackedYuvRowKernels()) {
                    SCOPED_TRACE(testing::Message() << kernel.m_sName << " order " << int(order) << " width " << width
                                                    << " shift " << shift);
                    GuardedRow ky(width, shift, 1), ku(units, shift, 2), kv(units, shift, 3);
                    kernel.Unpack(order)(packed.data() + shift, ky.Data(), ku.Data(), kv.Data(), width);
                    ASSERT_EQ(y.All(), ky.All());
                    ASSERT_EQ(u.All(), ku.All());
                    ASSERT_EQ(v.All(), kv.All());
                    GuardedRow repacked(4 * units, shift, 4);
                    kernel.Pack(order)(ky.Data(), ku.Data(), kv.Data(), repacked.Data(), width);
                    ASSERT_TRUE(std::equal(packed.begin() + shift, packed.end(), repacked.Data()));
                    // Nothing else is compared with this buffer, so its outer bytes are checked
                    // directly: they must still hold the fill value 4.
                    ASSERT_EQ(4, repacked.All().front());
                    ASSERT_EQ(4, repacked.All().back());
                }
            }
}

TEST(BgrRow, ExpandsWithOpaqueAlphaAndDropsIt)
{
    TestRandom random(4004);
    for (std::size_t width : kRowWidths) {
        const std::vector<BYTE> bgr = random.Bytes(3 * width);
        std::vector<BYTE> bgra(4 * width), back(3 * width);
        BgrToBgraRow(bgr.data(), bgra.data(), width);
        for (std::size_t i = 0; i < width; ++i)
            ASSERT_EQ(255, bgra[4 * i + 3]) << "pixel " << i;
        // The round trip also checks the colour bytes of the expanded row, since the loop above
        // looks at alpha alone.
        BgraToBgrRow(bgra.data(), back.data(), width);
        ASSERT_EQ(bgr, back) << "width " << width;
    }
}

} // namespace

namespace {

// Every family has its SSE2 kernel (the baseline) after the reference, AVX2 ones only where
// the processor runs them, and chooses the last of its table.
TEST(PixelKernels, EachFamilyChoosesItsFastestKernel)
{
    // The tables have different element types, hence the generic parameter, and the choices are
    // compared as plain addresses. The ASSERT leaves only this lambda when a table is too short,
    // which protects the two index accesses below it and still lets the other families be checked.
    const auto check = [](const char* family, auto kernels, const void* chosen, const void* last) {
        ASSERT_GE(kernels.size(), 2u) << family << ": an SSE2 kernel beside the reference";
        EXPECT_STREQ("reference", kernels[0].m_sName) << family;
        EXPECT_STREQ("sse2", kernels[1].m_sName) << family;
        // Being in the table means being allowed to run: an entry above the detected level would
        // be executed by the tests over the whole table.
        for (const auto& kernel : kernels)
            EXPECT_LE(kernel.m_eLevel, DetectedCpuLevel()) << family << " " << kernel.m_sName;
        EXPECT_EQ(last, chosen) << family;
    };
    // The decode family selects a bare function pointer, so it is compared with the m_pDecode of
    // the last entry.
    check("decode", YuvDecodeRowKernels(), reinterpret_cast<const void*>(SelectYuvDecodeRow()),
          reinterpret_cast<const void*>(YuvDecodeRowKernels().back().m_pDecode));
    // These two select a whole kernel by reference. Comparing addresses requires the selector to
    // return the entry of the table itself, not a copy of it.
    check("encode", YuvEncodeRowKernels(), &SelectYuvEncodeRow(), &YuvEncodeRowKernels().back());
    check("packed", PackedYuvRowKernels(), &SelectPackedYuvRow(), &PackedYuvRowKernels().back());
}

// Where a build has AVX2 kernels, the AVX-512 ones run exactly where the processor has
// AVX-512 F, BW and VL, and are then the ones chosen.
TEST(PixelKernels, AvxFiveTwelveKernelsRunWhereTheProcessorHasThem)
{
    // The last entry of a table is the one chosen, so its level tells whether AVX2 or better is
    // available here.
    const bool avx2 = YuvDecodeRowKernels().back().m_eLevel >= CpuLevel::Avx2;
    if (!avx2)
        GTEST_SKIP() << "no AVX2 kernels: a 32-bit build, or a processor without AVX2";
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // The compiler's own processor query serves as a second opinion, independent of
    // DetectedCpuLevel. All three features are needed; one missing means that AVX2 is expected.
    const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                        __builtin_cpu_supports("avx512vl");
#else
    const bool avx512 = false;
#endif
    EXPECT_EQ(avx512, DetectedCpuLevel() == CpuLevel::Avx512);
    EXPECT_EQ(avx512 ? "avx512" : "avx2", std::string(YuvDecodeRowKernels().back().m_sName));
    EXPECT_EQ(avx512 ? "avx512" : "avx2", std::string(YuvEncodeRowKernels().back().m_sName));
    EXPECT_EQ(avx512 ? "avx512" : "avx2", std::string(BlendRowKernels().back().m_sName));
    // The mask family is expected to stay with AVX2 even where the other families choose AVX-512.
    EXPECT_EQ("avx2", std::string(SelectMaskRow().m_sName));
}

} // namespace
