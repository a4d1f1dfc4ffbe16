// The resizer with every kernel against the resizer with the reference kernels, whole and
// windowed: the one-pass halving it takes for 2:1 included.
#include "PixelTestSupport.h"

#include "convert/CPictureBuffer.h"
#include "convert/CPictureResizer.h"
#include "pixels/ResizeRow.h"

#include <gtest/gtest.h>

namespace {

struct ResizerCase {
    const char* m_sWhat;
    LONG m_nSourceWidth, m_nSourceHeight;
    PictureWindow m_oWindow; // the whole resized size and where the target lies in it
    LONG m_nTargetWidth, m_nTargetHeight;
};

// In each case the window lies inside the resized size: for the window of a halving, 38 + 301 =
// 339 of 640 columns and 20 + 77 = 97 of 360 rows. The corners are even, so they fall on whole
// chroma samples. Halving 66 x 34 gives odd sizes, where chroma goes from 33 x 17 to 17 x 9 and is
// no longer exactly 2:1.
const ResizerCase kResizerCases[] = {
    {"halving", 1280, 720, {640, 360, 0, 0}, 640, 360},
    {"a window of a halving", 1280, 720, {640, 360, 38, 20}, 301, 77},
    {"halving an odd size", 66, 34, {33, 17, 0, 0}, 33, 17},
    {"nearly halving", 1281, 721, {640, 360, 0, 0}, 640, 360},
    {"0.3", 1280, 720, {384, 216, 0, 0}, 384, 216},
    {"0.77, windowed", 1280, 720, {986, 554, 100, 50}, 333, 201},
    {"1.5, windowed", 640, 360, {960, 540, 2, 4}, 501, 33},
    {"2", 33, 17, {66, 34, 0, 0}, 66, 34},
    {"3 x 2 to one", 3, 2, {1, 1, 0, 0}, 1, 1},
};

struct PlaneShape {
    LONG m_nRowBytes, m_nRows;
};

// The bytes of a row that hold pixels, and the number of rows, for one plane. Fill and BytesOf
// both rely on it to stay within the picture.
PlaneShape ShapeOf(const Picture& picture, int plane)
{
    if (picture.m_eLayout == PixelLayout::Bgra)
        return {4 * picture.m_nWidth, picture.m_nHeight};
    if (plane == 0)
        return {picture.m_nWidth, picture.m_nHeight};
    // Chroma planes round up, so an odd last column or row still has its sample: a width of 33
    // gives 17.
    return {(picture.m_nWidth + 1) / 2, (picture.m_nHeight + 1) / 2};
}

int PlaneCount(const Picture& picture) { return picture.m_eLayout == PixelLayout::Bgra ? 1 : 3; }

// Random bytes go in first, then opaque overwrites each pixel's fourth byte, its alpha, with 255.
// Ask for opaque only with BGRA: in a YUV plane the same step would overwrite every fourth sample.
void Fill(const Picture& picture, bool opaque, TestRandom& random)
{
    for (int plane = 0; plane < PlaneCount(picture); ++plane) {
        const PlaneShape shape = ShapeOf(picture, plane);
        for (LONG y = 0; y < shape.m_nRows; ++y) {
            BYTE* row = picture.m_oPlanes[plane].Row(y);
            random.Fill(row, static_cast<std::size_t>(shape.m_nRowBytes));
            for (LONG x = 3; opaque && x < shape.m_nRowBytes; x += 4)
                row[x] = 255;
        }
    }
}

// Joins the pixel bytes of all planes, row by row, leaving out whatever lies between rows, so
// pictures with different strides can be compared.
std::vector<BYTE> BytesOf(const Picture& picture)
{
    std::vector<BYTE> bytes;
    for (int plane = 0; plane < PlaneCount(picture); ++plane) {
        const PlaneShape shape = ShapeOf(picture, plane);
        for (LONG y = 0; y < shape.m_nRows; ++y) {
            const BYTE* row = picture.m_oPlanes[plane].Row(y);
            bytes.insert(bytes.end(), row, row + shape.m_nRowBytes);
        }
    }
    return bytes;
}

TEST(PictureResizer, EveryKernelGivesTheReferenceKernelsBytes)
{
    // One generator runs through all cases, so adding or moving a case changes the input of those
    // after it.
    TestRandom random(1301);
    const struct {
        PixelLayout m_eLayout;
        bool m_bOpaque;
    } kinds[] = {{PixelLayout::Bgra, true}, {PixelLayout::Bgra, false}, {PixelLayout::Yuv420, false}};
    for (const ResizerCase& c : kResizerCases)
        for (const auto& kind : kinds) {
            SCOPED_TRACE(testing::Message() << c.m_sWhat << ", layout " << int(kind.m_eLayout) << ", opaque "
                                            << kind.m_bOpaque);
            CPictureBuffer sourceBuffer, expectedBuffer, targetBuffer;
            const Picture source = sourceBuffer.Lay(kind.m_eLayout, c.m_nSourceWidth, c.m_nSourceHeight);
            Fill(source, kind.m_bOpaque, random);
            const Picture expected = expectedBuffer.Lay(kind.m_eLayout, c.m_nTargetWidth, c.m_nTargetHeight);
            // The first kernel in the list is the reference that the others are measured against.
            CPictureResizer reference(ResizeRowKernels().front());
            reference.Resize(source, expected, c.m_oWindow);
            const std::vector<BYTE> expectedBytes = BytesOf(expected);
            // The list includes the reference itself, which is thereby run again over a target
            // full of noise.
            for (const ResizeRowKernel& kernel : ResizeRowKernels()) {
                const Picture target = targetBuffer.Lay(kind.m_eLayout, c.m_nTargetWidth, c.m_nTargetHeight);
                // Noise in the target exposes any pixel a kernel fails to write. Without it, a
                // correct result left in the buffer by the previous kernel could pass for this
                // one's.
                Fill(target, false, random);
                CPictureResizer resizer(kernel);
                resizer.Resize(source, target, c.m_oWindow);
                EXPECT_EQ(expectedBytes, BytesOf(target)) << kernel.m_sName;
            }
        }
}

// A window of a halving is that part of the whole halving, byte for byte, in every plane.
TEST(PictureResizer, AWindowOfAHalvingIsThatPartOfTheWhole)
{
    TestRandom random(1303);
    for (const PixelLayout layout : {PixelLayout::Bgra, PixelLayout::Yuv420}) {
        SCOPED_TRACE(testing::Message() << "layout " << int(layout));
        CPictureBuffer sourceBuffer, wholeBuffer, partBuffer;
        const Picture source = sourceBuffer.Lay(layout, 200, 120);
        Fill(source, false, random);
        const Picture whole = wholeBuffer.Lay(layout, 100, 60);
        CPictureResizer resizer;
        // With no window given, the target takes the whole resized picture.
        resizer.Resize(source, whole);
        // Columns 14 to 50 and rows 8 to 36 of the 100 x 60 halving. In chroma that is 19 x 15
        // samples from corner (7, 4).
        const PictureWindow window{100, 60, 14, 8};
        const Picture part = partBuffer.Lay(layout, 37, 29);
        resizer.Resize(source, part, window);
        for (int plane = 0; plane < PlaneCount(part); ++plane) {
            // Chroma samples of the window are those of the whole from half its corner.
            const LONG left = plane == 0 ? window.m_nLeft : window.m_nLeft / 2;
            // Halving the corner is exact only because both its coordinates are even; an odd one
            // would fall between chroma samples.
            const LONG top = plane == 0 ? window.m_nTop : window.m_nTop / 2;
            const LONG bytesPerSample = layout == PixelLayout::Bgra ? 4 : 1;
            const PlaneShape shape = ShapeOf(part, plane);
            for (LONG y = 0; y < shape.m_nRows; ++y) {
                const BYTE* expected = whole.m_oPlanes[plane].Row(top + y) + bytesPerSample * left;
                const BYTE* got = part.m_oPlanes[plane].Row(y);
                EXPECT_EQ(std::vector<BYTE>(expected, expected + shape.m_nRowBytes),
                          std::vector<BYTE>(got, got + shape.m_nRowBytes))
                    << "plane " << plane << ", row " << y;
            }
        }
    }
}

} // namespace
