// Resize filters and row kernels: the weights of known cases, the invariants of every
// filter, and each optimised kernel against the reference byte for byte.
#include "PixelTestSupport.h"

#include "pixels/ResizeFilter.h"
#include "pixels/ResizeRow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <span>

namespace {

struct AxisCase {
    SampleGrid m_oSource;
    LONG m_nSourceLength;
    SampleGrid m_oTarget;
    LONG m_nTargetLength;
};

std::ostream& operator<<(std::ostream& out, const AxisCase& c)
{
    return out << c.m_oSource.m_nCount << " samples (step " << c.m_oSource.m_nStep << ", offset " << c.m_oSource.m_nOffset
               << ") over " << c.m_nSourceLength << " -> " << c.m_oTarget.m_nCount << " (step " << c.m_oTarget.m_nStep
               << ", offset " << c.m_oTarget.m_nOffset << ") over " << c.m_nTargetLength;
}

AxisCase Pixels(LONG from, LONG to) { return {PixelGrid(from), from, PixelGrid(to), to}; }

// Weight k of a target sample, by source index.
std::vector<int> WeightsOf(const CResizeFilter& filter, std::size_t k)
{
    const ResizeTaps taps = filter.Taps();
    std::vector<int> weights(filter.SourceCount(), 0);
    for (std::size_t t = 0; t < taps.m_nStride; ++t)
        if (const int w = taps.m_pWeights[k * taps.m_nStride + t])
            weights.at(static_cast<std::size_t>(taps.m_pStarts[k]) + t) += w;
    return weights;
}

TEST(ResizeFilter, GivesTheWeightsOfKnownCases)
{
    const struct {
        const char* m_sWhat;
        AxisCase m_oAxis;
        std::vector<std::vector<int>> m_oWeights; // per target sample, by source sample
    } cases[] = {
        {"one to one", Pixels(1, 1), {{16384}}},
        {"two to one: the mean", Pixels(2, 1), {{8192, 8192}}},
        {"three to one: the mean", Pixels(3, 1), {{5461, 5462, 5461}}},
        {"three to two: areas of 1 1/2 pixels", Pixels(3, 2), {{10923, 5461, 0}, {0, 5461, 10923}}},
        {"one to three: the edge sample", Pixels(1, 3), {{16384}, {16384}, {16384}}},
        {"two to four: interpolated", Pixels(2, 4), {{16384, 0}, {12288, 4096}, {4096, 12288}, {0, 16384}}},
        {"4:2:0 chroma rows onto every row", {CentredPairGrid(4), 4, PixelGrid(4), 4},
         {{16384, 0}, {12288, 4096}, {4096, 12288}, {0, 16384}}},
        {"rows onto 4:2:0 chroma rows: pair means", {PixelGrid(4), 4, CentredPairGrid(4), 4}, {{8192, 8192, 0, 0}, {0, 0, 8192, 8192}}},
        // Co-sited samples do not line up when the picture doubles: target sample j sits at
        // source pixel 2j + 1/4, between source samples.
        {"co-sited chroma of 4 pixels onto 8", {CositedPairGrid(4), 4, CositedPairGrid(8), 8},
         {{16384, 0}, {10240, 6144}, {2048, 14336}, {0, 16384}}},
        {"co-sited chroma of 8 pixels onto 4", {CositedPairGrid(8), 8, CositedPairGrid(4), 4},
         {{10240, 6144, 0, 0}, {0, 2048, 8192, 6144}}},
    };
    for (const auto& c : cases) {
        CResizeFilter filter;
        filter.Build(c.m_oAxis.m_oSource, c.m_oAxis.m_nSourceLength, c.m_oAxis.m_oTarget, c.m_oAxis.m_nTargetLength, 4);
        ASSERT_EQ(c.m_oWeights.size(), filter.Taps().m_nCount) << c.m_sWhat;
        for (std::size_t k = 0; k < c.m_oWeights.size(); ++k)
            EXPECT_EQ(c.m_oWeights[k], WeightsOf(filter, k)) << c.m_sWhat << ", target sample " << k;
    }
}

std::vector<AxisCase> SweepCases()
{
    std::vector<AxisCase> cases;
    const LONG sizes[] = {1, 2, 3, 5, 7, 16, 33, 100, 719, 720, 1080, 4096};
    for (LONG from : sizes)
        for (LONG to : sizes) {
            cases.push_back(Pixels(from, to));
            cases.push_back({CositedPairGrid(from), from, CositedPairGrid(to), to});
            cases.push_back({CentredPairGrid(from), from, PixelGrid(to), to});
            cases.push_back({PixelGrid(from), from, CentredPairGrid(to), to});
        }
    return cases;
}

TEST(ResizeFilter, EveryFilterSumsToOneAndStaysInTheSource)
{
    for (const AxisCase& c : SweepCases())
        for (std::size_t align : {kPlaneTapAlign, kBgraTapAlign}) {
            CResizeFilter filter;
            filter.Build(c.m_oSource, c.m_nSourceLength, c.m_oTarget, c.m_nTargetLength, align);
            const ResizeTaps taps = filter.Taps();
            ASSERT_EQ(std::size_t(c.m_oTarget.m_nCount), taps.m_nCount) << c;
            ASSERT_EQ(0u, taps.m_nStride % align) << c;
            ASSERT_GE(taps.m_nStride, filter.TapCount()) << c;
            for (std::size_t k = 0; k < taps.m_nCount; ++k) {
                const std::int16_t* w = taps.m_pWeights + k * taps.m_nStride;
                ASSERT_EQ(16384, std::accumulate(w, w + taps.m_nStride, 0)) << c << ", target sample " << k;
                ASSERT_TRUE(std::all_of(w, w + taps.m_nStride, [](int x) { return x >= 0; })) << c;
                ASSERT_TRUE(std::all_of(w + filter.TapCount(), w + taps.m_nStride, [](int x) { return x == 0; })) << c;
                // Every tap a vertical pass reads lies inside the source.
                ASSERT_GE(taps.m_pStarts[k], 0) << c;
                ASSERT_LE(taps.m_pStarts[k] + filter.TapCount(), filter.SourceCount()) << c << ", target sample " << k;
            }
            const bool sameGrid = c.m_oSource.m_nCount == c.m_oTarget.m_nCount &&
                                  c.m_oSource.m_nStep == c.m_oTarget.m_nStep &&
                                  c.m_oSource.m_nOffset == c.m_oTarget.m_nOffset && c.m_nSourceLength == c.m_nTargetLength;
            if (sameGrid) {
                EXPECT_TRUE(filter.IsIdentity()) << c;
            }
            if (c.m_oSource.m_nCount != c.m_oTarget.m_nCount) {
                EXPECT_FALSE(filter.IsIdentity()) << c;
            }
        }
}

TEST(ResizeRow, EveryKernelMatchesTheReference)
{
    TestRandom random(5005);
    const LONG sizes[][2] = {{1, 1}, {1, 9}, {9, 1}, {2, 3}, {3, 2}, {5, 17}, {17, 5}, {33, 31}, {31, 33},
                             {64, 64}, {100, 37}, {37, 100}, {719, 1280}, {1920, 1280}, {4096, 4093}, {4096, 7}};
    for (const auto& size : sizes) {
        CResizeFilter planeFilter, bgraFilter;
        planeFilter.Build(PixelGrid(size[0]), size[0], PixelGrid(size[1]), size[1], kPlaneTapAlign);
        bgraFilter.Build(PixelGrid(size[0]), size[0], PixelGrid(size[1]), size[1], kBgraTapAlign);
        const std::size_t source = static_cast<std::size_t>(size[0]);
        const std::size_t target = static_cast<std::size_t>(size[1]);
        // Columns: as many rows as the filter along that axis would combine.
        const std::size_t taps = std::min<std::size_t>(planeFilter.TapCount(), 9);
        std::vector<std::vector<BYTE>> rows(taps);
        std::vector<const BYTE*> pointers;
        for (std::vector<BYTE>& row : rows) {
            row = random.Bytes(4 * source);
            pointers.push_back(row.data());
        }
        const std::int16_t* weights = planeFilter.Taps().m_pWeights + (target / 2) * planeFilter.Stride();
        std::vector<std::int16_t> columns(source + planeFilter.Stride());
        std::vector<std::uint16_t> columnsBgra(4 * (source + bgraFilter.Stride()));
        ResizeColumnsReference(pointers.data(), weights, taps, columns.data(), source);
        ResizeColumnsBgraReference(pointers.data(), weights, taps, columnsBgra.data(), source);
        // The BGRA row pass divides by the alpha lane, which only whole weights keep
        // above 255: its input is one source row taken whole.
        const std::int16_t whole[1] = {16384};
        std::vector<std::uint16_t> premultiplied(columnsBgra.size());
        ResizeColumnsBgraReference(pointers.data(), whole, 1, premultiplied.data(), source);
        GuardedRow row(target, 0, 0x33), rowBgra(4 * target, 0, 0x33);
        ResizeRowReference(columns.data(), planeFilter.Taps(), row.Data());
        ResizeRowBgraReference(premultiplied.data(), bgraFilter.Taps(), rowBgra.Data());
        for (const ResizeRowKernel& kernel : ResizeRowKernels()) {
            SCOPED_TRACE(testing::Message() << kernel.m_sName << " " << size[0] << " -> " << size[1] << ", " << taps
                                            << " rows");
            std::vector<std::int16_t> kColumns(columns.size(), 7);
            std::vector<std::uint16_t> kColumnsBgra(columnsBgra.size(), 7);
            kernel.m_pColumns(pointers.data(), weights, taps, kColumns.data(), source);
            kernel.m_pColumnsBgra(pointers.data(), weights, taps, kColumnsBgra.data(), source);
            ASSERT_TRUE(std::equal(columns.begin(), columns.begin() + source, kColumns.begin()));
            ASSERT_TRUE(std::equal(columnsBgra.begin(), columnsBgra.begin() + 4 * source, kColumnsBgra.begin()));
            ASSERT_TRUE(std::all_of(kColumns.begin() + source, kColumns.end(), [](int x) { return x == 7; }));
            GuardedRow kRow(target, 0, 0x33), kRowBgra(4 * target, 0, 0x33);
            kernel.m_pRow(columns.data(), planeFilter.Taps(), kRow.Data());
            kernel.m_pRowBgra(premultiplied.data(), bgraFilter.Taps(), kRowBgra.Data());
            ASSERT_EQ(row.All(), kRow.All());
            ASSERT_EQ(rowBgra.All(), kRowBgra.All());
        }
    }
}

// The alpha of the source pixels of a sweep: each kernel has steps for opaque outputs and
// for halving, taken per vector where they apply, so the cases mix them.
enum class AlphaKind { Random, Opaque, Clear, Runs };

void ApplyAlpha(std::vector<BYTE>& row, std::size_t shift, AlphaKind kind, TestRandom& random)
{
    BYTE run = 255;
    for (std::size_t i = shift + 3; i < row.size(); i += 4) {
        if (kind == AlphaKind::Runs && random.Below(5) == 0)
            run = random.Below(3) == 0 ? random.Byte() : random.Below(2) == 0 ? BYTE(0) : BYTE(255);
        row[i] = kind == AlphaKind::Opaque ? BYTE(255) : kind == AlphaKind::Clear ? BYTE(0)
                 : kind == AlphaKind::Runs ? (run == 0 || run == 255 ? run : random.Byte()) : row[i];
    }
}

// A resize of a source of m_nSourceWidth x m_nSourceHeight pixels to one of m_nTargetWidth x
// m_nTargetHeight, of which the columns from m_nFirst, m_nCount wide, are made (all when
// m_nCount is 0): the window of a larger resize.
struct KernelCase {
    const char* m_sWhat;
    LONG m_nSourceWidth, m_nSourceHeight, m_nTargetWidth, m_nTargetHeight;
    LONG m_nFirst = 0, m_nCount = 0;
};

const KernelCase kKernelCases[] = {
    {"one pixel", 1, 1, 1, 1},
    {"two to one, one pixel", 2, 2, 1, 1},
    {"halving 1280", 1280, 6, 640, 3},
    {"halving an odd count of outputs", 1282, 4, 641, 2},
    {"halving a window", 1280, 4, 640, 2, 37, 301},
    {"one pixel less than halving", 1281, 5, 640, 2},
    {"0.3", 1280, 10, 384, 3},
    {"0.3 of an odd width", 641, 7, 192, 2},
    {"0.77", 1280, 9, 986, 7},
    {"0.77 of a small width", 67, 13, 52, 10},
    {"1.5", 640, 4, 960, 6},
    {"1.5 window", 640, 4, 960, 6, 3, 517},
    {"2", 33, 4, 66, 8},
    {"2, wide", 1280, 2, 2560, 4},
    {"one pixel wide to seven", 1, 3, 7, 5},
    {"seven to one", 7, 1, 1, 3},
    {"wide halving", 4099, 4, 2049, 2},
};

// Resizes of every width the window steps of the kernels meet: 4099 wide at each factor,
// odd widths, factors whose groups of outputs straddle the window's size (some groups of
// eight or sixteen fit, some do not), strides of 2 to past 8, windows from odd columns.
const KernelCase kWideKernelCases[] = {
    {"0.3 of 4099", 4099, 7, 1230, 2},
    {"0.77 of 4099", 4099, 5, 3156, 4},
    {"1.5 of 4099", 4099, 3, 6149, 4},
    {"2 of 4099", 4099, 2, 8198, 4},
    {"1.25 of an odd width", 1001, 3, 1251, 4},
    {"0.58: some groups of eight in the window", 1280, 5, 742, 3},
    {"0.535: some groups of sixteen in the window", 1280, 5, 685, 3},
    {"0.45", 1283, 9, 577, 4},
    {"0.35", 997, 9, 349, 3},
    {"0.2: past the widest window", 1280, 11, 256, 2},
    {"1.5 window from an odd column", 640, 3, 960, 4, 101, 777},
    {"0.77 window from an odd column", 1280, 4, 986, 3, 333, 517},
    {"0.3 window of 17", 1280, 7, 384, 2, 9, 17},
};

// Every kernel's passes against the reference's, row by row, over the resizes of cases:
// the columns pass over source rows misaligned by a few bytes and ending at their buffer's
// end, the row pass over the columns so made. The reference's rows fold into folded.
void CompareKernelsOverWholeResizes(std::span<const KernelCase> cases, std::uint32_t seed, std::uint32_t& folded)
{
    TestRandom random(seed);
    folded = 0;
    for (const KernelCase& c : cases)
        for (AlphaKind alpha : {AlphaKind::Random, AlphaKind::Opaque, AlphaKind::Clear, AlphaKind::Runs})
            for (std::size_t shift : {0u, 1u, 4u, 12u}) {
                SCOPED_TRACE(testing::Message() << c.m_sWhat << ", alpha kind " << int(alpha) << ", shifted " << shift);
                const LONG first = c.m_nFirst, count = c.m_nCount ? c.m_nCount : c.m_nTargetWidth;
                CResizeFilter x, y, planeX, planeY;
                x.BuildWindow(PixelGrid(c.m_nSourceWidth), c.m_nSourceWidth, PixelGrid(c.m_nTargetWidth),
                              c.m_nTargetWidth, first, count, kBgraTapAlign);
                y.Build(PixelGrid(c.m_nSourceHeight), c.m_nSourceHeight, PixelGrid(c.m_nTargetHeight), c.m_nTargetHeight,
                        kBgraTapAlign);
                planeX.BuildWindow(PixelGrid(c.m_nSourceWidth), c.m_nSourceWidth, PixelGrid(c.m_nTargetWidth),
                                   c.m_nTargetWidth, first, count, kPlaneTapAlign);
                planeY.Build(PixelGrid(c.m_nSourceHeight), c.m_nSourceHeight, PixelGrid(c.m_nTargetHeight),
                             c.m_nTargetHeight, kPlaneTapAlign);
                const std::size_t width = static_cast<std::size_t>(c.m_nSourceWidth);
                const std::size_t outputs = static_cast<std::size_t>(count);
                std::vector<std::vector<BYTE>> rows(static_cast<std::size_t>(c.m_nSourceHeight));
                for (std::vector<BYTE>& row : rows) {
                    row = random.Bytes(shift + 4 * width);
                    ApplyAlpha(row, shift, alpha, random);
                }
                std::vector<std::uint16_t> columnsBgra(4 * (width + x.Stride())), kColumnsBgra(columnsBgra.size());
                std::vector<std::int16_t> columns(width + planeX.Stride()), kColumns(columns.size());
                for (std::size_t k = 0; k < y.Taps().m_nCount; ++k) {
                    const auto sourceRows = [&](const CResizeFilter& filter) {
                        std::vector<const BYTE*> pointers;
                        for (std::size_t t = 0; t < filter.TapCount(); ++t)
                            pointers.push_back(rows.at(static_cast<std::size_t>(filter.Taps().m_pStarts[k]) + t).data() + shift);
                        return pointers;
                    };
                    const std::vector<const BYTE*> bgraRows = sourceRows(y), planeRows = sourceRows(planeY);
                    const std::int16_t* weights = y.Taps().m_pWeights + k * y.Stride();
                    const std::int16_t* planeWeights = planeY.Taps().m_pWeights + k * planeY.Stride();
                    ResizeColumnsBgraReference(bgraRows.data(), weights, y.TapCount(), columnsBgra.data(), width);
                    ResizeColumnsReference(planeRows.data(), planeWeights, planeY.TapCount(), columns.data(), width);
                    GuardedRow out(4 * outputs, shift, 0x5A), planeOut(outputs, shift, 0x5A);
                    ResizeRowBgraReference(columnsBgra.data(), x.Taps(), out.Data());
                    ResizeRowReference(columns.data(), planeX.Taps(), planeOut.Data());
                    const std::uint32_t crc = Crc32(out.Data(), 4 * outputs, Crc32(planeOut.Data(), outputs));
                    folded = Crc32(reinterpret_cast<const BYTE*>(&crc), 4, folded);
                    for (const ResizeRowKernel& kernel : ResizeRowKernels()) {
                        SCOPED_TRACE(testing::Message() << kernel.m_sName << ", target row " << k);
                        std::fill(kColumnsBgra.begin(), kColumnsBgra.end(), std::uint16_t(0));
                        std::fill(kColumns.begin(), kColumns.end(), std::int16_t(7));
                        kernel.m_pColumnsBgra(bgraRows.data(), weights, y.TapCount(), kColumnsBgra.data(), width);
                        kernel.m_pColumns(planeRows.data(), planeWeights, planeY.TapCount(), kColumns.data(), width);
                        ASSERT_TRUE(std::equal(columnsBgra.begin(), columnsBgra.begin() + 4 * width, kColumnsBgra.begin()));
                        ASSERT_TRUE(std::all_of(kColumnsBgra.begin() + 4 * width, kColumnsBgra.end(),
                                                [](int v) { return v == 0; }));
                        ASSERT_TRUE(std::equal(columns.begin(), columns.begin() + width, kColumns.begin()));
                        GuardedRow kOut(4 * outputs, shift, 0x5A), kPlaneOut(outputs, shift, 0x5A);
                        kernel.m_pRowBgra(kColumnsBgra.data(), x.Taps(), kOut.Data());
                        kernel.m_pRow(kColumns.data(), planeX.Taps(), kPlaneOut.Data());
                        ASSERT_EQ(out.All(), kOut.All());
                        ASSERT_EQ(planeOut.All(), kPlaneOut.All());
                    }
                }
            }
}

TEST(ResizeRow, EveryKernelMatchesTheReferenceOverWholeResizes)
{
    std::uint32_t folded = 0;
    CompareKernelsOverWholeResizes(kKernelCases, 7007, folded);
    EXPECT_EQ(0xFB2752E5u, folded) << std::hex << folded;
}

TEST(ResizeRow, EveryKernelMatchesTheReferenceOverWideResizes)
{
    std::uint32_t folded = 0;
    CompareKernelsOverWholeResizes(kWideKernelCases, 7011, folded);
    EXPECT_NE(0u, folded);
}

// Halving in one pass gives the bytes of the two passes with the halving filters, which the
// reference makes by multiplying by the weights, at every width and alpha.
TEST(ResizeRow, HalvingInOnePassGivesTheTwoPassesBytes)
{
    TestRandom random(9009);
    for (const std::size_t outputs : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 33u, 640u, 641u, 2049u})
        for (AlphaKind alpha : {AlphaKind::Random, AlphaKind::Opaque, AlphaKind::Clear, AlphaKind::Runs})
            for (std::size_t shift : {0u, 3u, 8u}) {
                SCOPED_TRACE(testing::Message() << outputs << " outputs, alpha kind " << int(alpha) << ", shifted " << shift);
                const LONG target = static_cast<LONG>(outputs);
                CResizeFilter filter;
                filter.Build(PixelGrid(2 * target), 2 * target, PixelGrid(target), target, kBgraTapAlign);
                ASSERT_TRUE(filter.IsHalving());
                std::vector<BYTE> top = random.Bytes(shift + 8 * outputs), bottom = random.Bytes(shift + 8 * outputs);
                ApplyAlpha(top, shift, alpha, random);
                ApplyAlpha(bottom, shift, alpha, random);
                const BYTE* rows[2] = {top.data() + shift, bottom.data() + shift};
                std::vector<std::uint16_t> columns(4 * (2 * outputs + filter.Stride()));
                ResizeColumnsBgraReference(rows, filter.Taps().m_pWeights, 2, columns.data(), 2 * outputs);
                GuardedRow expected(4 * outputs, shift, 0x77);
                ResizeRowBgraReference(columns.data(), filter.Taps(), expected.Data());
                for (const ResizeRowKernel& kernel : ResizeRowKernels()) {
                    GuardedRow out(4 * outputs, shift, 0x77);
                    kernel.m_pHalveBgra(rows[0], rows[1], out.Data(), outputs);
                    ASSERT_EQ(expected.All(), out.All()) << kernel.m_sName;
                }
            }
}

// A plane halved in one pass has the bytes of the two passes with the halving filters, at
// every width and alignment.
TEST(ResizeRow, HalvingAPlaneInOnePassGivesTheTwoPassesBytes)
{
    TestRandom random(9011);
    for (const std::size_t outputs : kRowWidths)
        for (std::size_t shift : {0u, 3u, 8u}) {
            SCOPED_TRACE(testing::Message() << outputs << " outputs, shifted " << shift);
            const LONG target = static_cast<LONG>(outputs);
            CResizeFilter filter;
            filter.Build(PixelGrid(2 * target), 2 * target, PixelGrid(target), target, kPlaneTapAlign);
            ASSERT_TRUE(filter.IsHalving());
            const std::vector<BYTE> top = random.Bytes(shift + 2 * outputs), bottom = random.Bytes(shift + 2 * outputs);
            // Rows that end at their buffers' ends, so that a read past them is caught.
            const std::vector<BYTE> topRow(top.begin() + static_cast<std::ptrdiff_t>(shift), top.end());
            const std::vector<BYTE> bottomRow(bottom.begin() + static_cast<std::ptrdiff_t>(shift), bottom.end());
            const BYTE* rows[2] = {topRow.data(), bottomRow.data()};
            std::vector<std::int16_t> columns(2 * outputs + filter.Stride());
            ResizeColumnsReference(rows, filter.Taps().m_pWeights, 2, columns.data(), 2 * outputs);
            GuardedRow expected(outputs, shift, 0x77);
            ResizeRowReference(columns.data(), filter.Taps(), expected.Data());
            for (const ResizeRowKernel& kernel : ResizeRowKernels()) {
                GuardedRow out(outputs, shift, 0x77);
                kernel.m_pHalvePlane(rows[0], rows[1], out.Data(), outputs);
                ASSERT_EQ(expected.All(), out.All()) << kernel.m_sName;
            }
        }
}

// The BGRA row pass's division by the alpha sum S, for every S the columns pass can give
// (255 to 255 x 256), with colour sums P of 0, S, random ones, and the first P at which the
// numerator 255 P + S / 2 reaches a random multiple of S, or that multiple less one: through
// a filter of one tap per output, P and S are the row pass's input values themselves.
TEST(ResizeRow, BgraRowPassDividesExactlyForEveryAlphaSum)
{
    TestRandom random(9013);
    constexpr LONG kPixels = 4099;
    CResizeFilter filter;
    filter.Build(PixelGrid(kPixels), kPixels, PixelGrid(kPixels), kPixels, kBgraTapAlign);
    std::vector<std::uint16_t> in(4 * (kPixels + filter.Stride()));
    std::size_t next = 0;
    const auto check = [&]() {
        GuardedRow expected(4 * kPixels, 0, 0x11);
        ResizeRowBgraReference(in.data(), filter.Taps(), expected.Data());
        for (const ResizeRowKernel& kernel : ResizeRowKernels()) {
            GuardedRow out(4 * kPixels, 0, 0x11);
            kernel.m_pRowBgra(in.data(), filter.Taps(), out.Data());
            ASSERT_EQ(expected.All(), out.All()) << kernel.m_sName;
        }
    };
    // The least P with 255 P + S / 2 at least q S - below.
    const auto nearWhole = [](std::uint32_t s, std::uint32_t q, std::uint32_t below) {
        const std::int64_t n = std::int64_t(q) * s - below - s / 2;
        return static_cast<std::uint32_t>(std::clamp<std::int64_t>((n + 254) / 255, 0, s));
    };
    for (std::uint32_t s = 255; s <= 255u * 256u; ++s) {
        const std::uint32_t q = 1 + random.Below(255);
        const std::uint32_t p[6] = {0, s, random.Below(s + 1), nearWhole(s, q, 0), nearWhole(s, q, 1),
                                    nearWhole(s, 1 + random.Below(255), 0)};
        for (int pixel = 0; pixel < 2; ++pixel) {
            for (int c = 0; c < 3; ++c)
                in[4 * next + c] = static_cast<std::uint16_t>(p[3 * pixel + c]);
            in[4 * next + 3] = static_cast<std::uint16_t>(s);
            if (++next == static_cast<std::size_t>(kPixels)) {
                check();
                next = 0;
            }
        }
    }
    check();
}

// Taps no filter makes, for the row passes: starts rising by small steps with long jumps,
// rising slowly with rare jumps (groups of outputs then mostly fit one window, and those
// with a jump straddle it), in any order, or all equal; and random weights (summing to
// 2^14) on the first taps of each output, zero after them. The kernels' steps that gather
// a group of outputs from one window then meet groups that fit, that straddle the window
// and that it cannot hold.
enum class StartOrder { Rising, RisingSlowly, AnyOrder, Equal };

ResizeTaps RandomTaps(std::size_t stride, std::size_t taps, std::size_t count, StartOrder order, TestRandom& random,
                      std::vector<std::int32_t>& starts, std::vector<std::int16_t>& weights)
{
    starts.assign(count, 0);
    std::int32_t next = static_cast<std::int32_t>(random.Below(5));
    for (std::int32_t& start : starts) {
        if (order == StartOrder::Rising) {
            start = next;
            next += static_cast<std::int32_t>(random.Below(6) == 0 ? random.Below(4 * static_cast<std::uint32_t>(stride))
                                                                   : random.Below(3));
        } else if (order == StartOrder::RisingSlowly) {
            start = next;
            next += static_cast<std::int32_t>(random.Below(32) == 0 ? random.Below(33) : random.Below(2));
        } else {
            start = order == StartOrder::Equal ? 7 : static_cast<std::int32_t>(random.Below(3 * static_cast<std::uint32_t>(count) + 1));
        }
    }
    weights.assign(count * stride, 0);
    for (std::size_t k = 0; k < count; ++k) {
        std::int32_t left = 16384;
        for (std::size_t t = 0; t + 1 < taps; ++t) {
            const std::int32_t w = static_cast<std::int32_t>(random.Below(static_cast<std::uint32_t>(left) + 1));
            weights[k * stride + t] = static_cast<std::int16_t>(w);
            left -= w;
        }
        weights[k * stride + taps - 1] = static_cast<std::int16_t>(left);
    }
    return {starts.data(), weights.data(), stride, count, taps};
}

// Each kernel's row passes over random taps against the reference, byte for byte, with the
// input ending where the furthest output's taps end; BGRA input of any alpha and opaque.
TEST(ResizeRow, EveryKernelMatchesTheReferenceOverRandomTaps)
{
    TestRandom random(9017);
    const std::size_t counts[] = {1, 7, 8, 9, 15, 16, 17, 33, 100, 1001};
    for (const bool bgra : {false, true})
        for (const std::size_t stride : bgra ? std::vector<std::size_t>{2, 4, 6, 8, 10} : std::vector<std::size_t>{4, 8, 12})
            for (const std::size_t taps : {std::size_t(1), std::size_t(2), stride - 1, stride})
                for (const std::size_t count : counts)
                    for (const StartOrder order :
                         {StartOrder::Rising, StartOrder::RisingSlowly, StartOrder::AnyOrder, StartOrder::Equal}) {
                        SCOPED_TRACE(testing::Message() << (bgra ? "BGRA" : "plane") << ", stride " << stride << ", "
                                                        << taps << " taps, " << count << " outputs, order " << int(order));
                        std::vector<std::int32_t> starts;
                        std::vector<std::int16_t> weights;
                        const ResizeTaps t = RandomTaps(stride, std::max<std::size_t>(taps, 1), count, order, random, starts, weights);
                        const std::size_t length = static_cast<std::size_t>(*std::max_element(starts.begin(), starts.end())) + stride;
                        const std::size_t channels = bgra ? 4 : 1;
                        std::vector<std::uint16_t> bgraIn(bgra ? 4 * length : 0);
                        const bool opaque = random.Below(2) == 0;
                        for (std::size_t i = 0; i < bgraIn.size(); i += 4) {
                            const std::uint32_t weight = (opaque ? 255u : random.Byte()) + 1u;
                            for (std::size_t c = 0; c < 3; ++c)
                                bgraIn[i + c] = static_cast<std::uint16_t>(random.Byte() * weight);
                            bgraIn[i + 3] = static_cast<std::uint16_t>(255 * weight);
                        }
                        std::vector<std::int16_t> planeIn(bgra ? 0 : length);
                        for (std::int16_t& v : planeIn)
                            v = static_cast<std::int16_t>(random.Below(255 * 64 + 1));
                        GuardedRow expected(channels * count, 0, 0x3C);
                        if (bgra)
                            ResizeRowBgraReference(bgraIn.data(), t, expected.Data());
                        else
                            ResizeRowReference(planeIn.data(), t, expected.Data());
                        // The pair forms' second rows: the first's pixels in reverse order.
                        std::vector<std::uint16_t> bgraSecond(bgraIn.rbegin(), bgraIn.rend());
                        for (std::size_t i = 0; i + 4 <= bgraSecond.size(); i += 4)
                            std::reverse(bgraSecond.begin() + static_cast<std::ptrdiff_t>(i),
                                         bgraSecond.begin() + static_cast<std::ptrdiff_t>(i + 4));
                        const std::vector<std::int16_t> planeSecond(planeIn.rbegin(), planeIn.rend());
                        GuardedRow expectedSecond(channels * count, 0, 0x3C);
                        if (bgra)
                            ResizeRowBgraReference(bgraSecond.data(), t, expectedSecond.Data());
                        else
                            ResizeRowReference(planeSecond.data(), t, expectedSecond.Data());
                        for (const ResizeRowKernel& kernel : ResizeRowKernels()) {
                            GuardedRow out(channels * count, 0, 0x3C);
                            GuardedRow pairFirst(channels * count, 0, 0x3C), pairSecond(channels * count, 0, 0x3C);
                            if (bgra) {
                                kernel.m_pRowBgra(bgraIn.data(), t, out.Data());
                                kernel.m_pRowBgraPair(bgraIn.data(), bgraSecond.data(), t, pairFirst.Data(),
                                                      pairSecond.Data());
                            } else {
                                kernel.m_pRow(planeIn.data(), t, out.Data());
                                kernel.m_pRowPair(planeIn.data(), planeSecond.data(), t, pairFirst.Data(), pairSecond.Data());
                            }
                            ASSERT_EQ(expected.All(), out.All()) << kernel.m_sName;
                            ASSERT_EQ(expected.All(), pairFirst.All()) << kernel.m_sName << ", pair";
                            ASSERT_EQ(expectedSecond.All(), pairSecond.All()) << kernel.m_sName << ", pair";
                        }
                    }
}

// Only exact halvings (and their windows) are halvings.
TEST(ResizeFilter, HalvingIsOnlyTwoToOne)
{
    const struct {
        AxisCase m_oAxis;
        bool m_bHalving;
    } cases[] = {
        {Pixels(2, 1), true},
        {Pixels(1280, 640), true},
        {Pixels(1281, 640), false},
        {Pixels(1279, 640), false},
        {Pixels(1280, 641), false},
        {Pixels(4, 1), false},
        {Pixels(1, 1), false},
        {Pixels(2, 2), false},
        {{CositedPairGrid(8), 8, CositedPairGrid(4), 4}, false},
        {{PixelGrid(4), 4, CentredPairGrid(4), 4}, true},
    };
    for (const auto& c : cases)
        for (std::size_t align : {kBgraTapAlign, kPlaneTapAlign}) {
            CResizeFilter filter;
            filter.Build(c.m_oAxis.m_oSource, c.m_oAxis.m_nSourceLength, c.m_oAxis.m_oTarget, c.m_oAxis.m_nTargetLength,
                         align);
            EXPECT_EQ(c.m_bHalving, filter.IsHalving()) << c.m_oAxis << ", taps aligned to " << align;
        }
}

// Halving is what the kernels' averaging steps assume: two taps of exactly half weight
// each, on both axes and in windows, so that the sweep above compares those steps with the
// reference's multiplications.
TEST(ResizeFilter, HalvingGivesTwoTapsOfHalfWeight)
{
    for (const LONG target : {1, 2, 3, 320, 641}) {
        CResizeFilter filter;
        filter.BuildWindow(PixelGrid(2 * target), 2 * target, PixelGrid(target), target, target / 2,
                           target - target / 2, kBgraTapAlign);
        const ResizeTaps taps = filter.Taps();
        ASSERT_EQ(2u, taps.m_nStride) << target;
        EXPECT_TRUE(filter.IsHalving()) << target;
        for (std::size_t k = 0; k < taps.m_nCount; ++k) {
            EXPECT_EQ(2 * (target / 2 + static_cast<LONG>(k)), taps.m_pStarts[k]) << target << ", " << k;
            EXPECT_EQ(8192, taps.m_pWeights[2 * k]) << target << ", " << k;
            EXPECT_EQ(8192, taps.m_pWeights[2 * k + 1]) << target << ", " << k;
        }
    }
}

// The BGRA passes weigh colours by alpha + 1: an opaque pixel's colour reaches into its
// transparent neighbours' place almost whole, and a transparent one adds next to nothing.
TEST(ResizeRow, BgraColoursFollowAlpha)
{
    CResizeFilter filter;
    filter.Build(PixelGrid(2), 2, PixelGrid(1), 1, kBgraTapAlign);
    const BYTE row[8] = {255, 255, 255, 255, 0, 0, 0, 0}; // opaque white, transparent black
    const BYTE* rows[1] = {row};
    const std::int16_t one[1] = {16384};
    std::vector<std::uint16_t> columns(4 * (2 + filter.Stride()));
    for (const ResizeRowKernel& kernel : ResizeRowKernels()) {
        kernel.m_pColumnsBgra(rows, one, 1, columns.data(), 2);
        BYTE out[4];
        kernel.m_pRowBgra(columns.data(), filter.Taps(), out);
        EXPECT_EQ(254, out[0]) << kernel.m_sName << ": 255 x 256 / (256 + 1) rounded";
        EXPECT_EQ(254, out[1]) << kernel.m_sName;
        EXPECT_EQ(254, out[2]) << kernel.m_sName;
        EXPECT_EQ(128, out[3]) << kernel.m_sName << ": alpha is the plain mean, 127.5 rounded up";
    }
}

} // namespace

namespace {

TEST(ResizeRow, ChoosesTheFastestKernel)
{
    ASSERT_GE(ResizeRowKernels().size(), 2u) << "an SSE2 kernel beside the reference";
    EXPECT_STREQ("sse2", ResizeRowKernels()[1].m_sName);
    EXPECT_EQ(&ResizeRowKernels().back(), &SelectResizeRow());
    // Where AVX-512 kernels are built and the processor has them, they are the ones chosen.
    if (DetectedCpuLevel() == CpuLevel::Avx512 && ResizeRowKernels().size() > 3) {
        EXPECT_STREQ("avx512", SelectResizeRow().m_sName);
    }
}

} // namespace
