// CEncodedBlend band by band against its reference form (the whole covered region decoded
// first), byte for byte over a seeded sweep: every code that is not BGRA in both row
// orders, odd and even sizes, rectangles at and against every edge, and overlays whose
// visible pixels start and stop anywhere in a row (turned shapes, transparent rows,
// speckles, opaque blocks). And the mask kernels and masked byte copies against their
// references.
#include "CodedFrames.h"
#include "PixelTestSupport.h"

#include "compose/CEncodedBlend.h"
#include "pixels/CopyMaskedBytes.h"
#include "pixels/MaskRow.h"

namespace {

using EncodedBlend = MediaTest;

// Runs each fast form next to its reference form on the same seeded random input and requires
// equal bytes. For the blend, ShapedOverlay makes the overlay, two frames get identical contents,
// and two CEncodedBlend objects, one switched by UseReferenceForm, blend into one frame each. The
// kernel tests go through the tables of CopyMaskedBytesKernels and MaskRowKernels and compare each
// entry with the reference function or with a result worked out in the test. Output buffers there
// are longer than the data, so that writing past the end shows as well.
enum class Shape { Speckled, Turned, Striped, Opaque, Transparent };

// Overlay pixels of width x height whose alpha follows shape.
std::vector<BYTE> ShapedOverlay(LONG width, LONG height, Shape shape, TestRandom& random)
{
    // Alpha is random at first like the colours; the shapes below that leave it alone keep that
    // value, which may also be 0 or 255.
    std::vector<BYTE> pixels = random.Bytes(4 * std::size_t(width) * std::size_t(height));
    const double cx = width / 2.0, cy = height / 2.0;
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x) {
            BYTE& alpha = pixels[4 * (std::size_t(y) * std::size_t(width) + std::size_t(x)) + 3];
            // Pixel centres scaled to lie between -1 and 1: for a width of 4, x = 0 gives (0.5 -
            // 2) / 2 = -0.75. Width and height must be at least 1, or the division is by zero.
            const double u = (x + 0.5 - cx) / cx, v = (y + 0.5 - cy) / cy;
            switch (shape) {
            case Shape::Speckled:
                // About a third of the pixels each become transparent, become opaque or keep their
                // random alpha.
                alpha = random.Below(3) == 0 ? 0 : random.Below(2) ? 255 : alpha;
                break;
            case Shape::Turned: // a diamond with a soft rim: spans that move row by row
                // In a 4 x 4 overlay pixel (0, 0) has the sum 1.5 and is transparent, (1, 0) has
                // 1.0 and keeps its random alpha, and (1, 1) has 0.5 and is opaque.
                alpha = std::abs(u) + std::abs(v) > 1.0 ? 0 : std::abs(u) + std::abs(v) > 0.8 ? alpha : 255;
                break;
            case Shape::Striped: // rows wholly transparent between visible ones
                // Rows 0 and 1 are clear, 2 and 3 visible, 4 and 5 clear again. They are counted
                // from the overlay's top, so with an odd m_nTop these pairs straddle the row pairs
                // of the frame.
                alpha = (y / 2) % 2 == 0 ? 0 : alpha;
                break;
            case Shape::Opaque:
                alpha = 255;
                break;
            case Shape::Transparent:
                alpha = 0;
                break;
            }
        }
    return pixels;
}

TEST_F(EncodedBlend, BandsGiveTheBytesOfTheWholeRegion)
{
    TestRandom random(4242);
    const Shape shapes[] = {Shape::Speckled, Shape::Turned, Shape::Striped, Shape::Opaque, Shape::Transparent};
    // Both objects serve the whole sweep, through changing codes and sizes, so anything they kept
    // from one blend and used wrongly in the next would show.
    CEncodedBlend banded, whole;
    whole.UseReferenceForm(true);
    int changed = 0;
    for (LONG code : kCodes) {
        if ((code & CSP_LAYOUT_MASK) == CSP_BGRA)
            continue;
        for (int i = 0; i < 150; ++i) {
            // The first 140 cases of a code are at most 40 x 30; the last ten go up to 300 x 120,
            // which keeps the sweep short and still includes larger regions.
            const LONG width = 1 + LONG(random.Below(i < 140 ? 40 : 300));
            const LONG height = 1 + LONG(random.Below(i < 140 ? 30 : 120));
            // Rectangles of any size and place, a fifth of them against an edge.
            PixelRect covered;
            covered.m_nLeft = random.Below(5) == 0 ? 0 : LONG(random.Below(std::uint32_t(width)));
            covered.m_nTop = random.Below(5) == 0 ? 0 : LONG(random.Below(std::uint32_t(height)));
            // m_nLeft is at most width - 1, so at least one column remains and the rectangle is
            // never empty. For width 10 and left 7, Below(3) makes the right edge 8, 9 or 10. The
            // bottom edge works the same way.
            covered.m_nRight = random.Below(5) == 0
                                   ? width
                                   : covered.m_nLeft + 1 + LONG(random.Below(std::uint32_t(width - covered.m_nLeft)));
            covered.m_nBottom = random.Below(5) == 0
                                    ? height
                                    : covered.m_nTop + 1 + LONG(random.Below(std::uint32_t(height - covered.m_nTop)));
            const Shape shape = shapes[random.Below(5)];
            SCOPED_TRACE(testing::Message() << CodeName{code} << " " << width << "x" << height << ", rect ("
                                            << covered.m_nLeft << ", " << covered.m_nTop << ")-(" << covered.m_nRight
                                            << ", " << covered.m_nBottom << "), shape " << int(shape));
            const std::vector<BYTE> overlay = ShapedOverlay(covered.Width(), covered.Height(), shape, random);
            ComPtr<IVideoFrame> frames[2] = {NewCodedFrame(code, width, height), NewCodedFrame(code, width, height)};
            ASSERT_TRUE(frames[0] && frames[1]);
            BYTE* buffers[2] = {};
            LONG size = 0;
            ASSERT_HR(S_OK, frames[0]->GetBuffer(&buffers[0]));
            ASSERT_HR(S_OK, frames[1]->GetBuffer(&buffers[1]));
            ASSERT_HR(S_OK, frames[0]->GetBufferSize(&size));
            random.Fill(buffers[0], std::size_t(size));
            // The second buffer is copied and not filled from the generator, so that both blends
            // start from the same bytes, padding included.
            std::copy_n(buffers[0], size, buffers[1]);
            const std::vector<BYTE> before = BufferBytes(frames[0].Get());
            // The overlay has the size of covered, not of the picture: its first pixel belongs at
            // covered's top-left corner and its rows follow each other without padding.
            const BgraRows rows{overlay.data(), 4 * static_cast<std::ptrdiff_t>(covered.Width())};
            banded.Blend(PictureOf(ViewOf(frames[0].Get())), covered, rows);
            whole.Blend(PictureOf(ViewOf(frames[1].Get())), covered, rows);
            const std::vector<BYTE> fast = BufferBytes(frames[0].Get());
            const std::vector<BYTE> reference = BufferBytes(frames[1].Get());
            // Whole buffers are compared, so a stray write outside covered fails too.
            ASSERT_EQ(fast, reference);
            if (shape == Shape::Transparent) {
                // Equal results are not enough here: both forms might decode and encode again and
                // change bytes by rounding. Without a visible pixel no byte may change.
                EXPECT_EQ(fast, before);
            }
            changed += fast != before;
        }
    }
    // If neither form wrote anything, every comparison above would still hold; this count rules
    // that out.
    EXPECT_GT(changed, 500) << "the sweep blends visible pixels";
}

TEST(CopyMaskedBytes, EveryKernelGivesTheReferenceBytes)
{
    TestRandom random(77);
    const std::span<const CopyMaskedBytesKernel> kernels = CopyMaskedBytesKernels();
    // The table's order is part of what is tested: the reference comes first, and the selected
    // kernel is the last.
    ASSERT_EQ(kernels.front().m_pCopy, &CopyMaskedBytesReference);
    EXPECT_EQ(SelectCopyMaskedBytes(), kernels.back().m_pCopy);
    // The counts lie on and beside 16, 32 and 64, where a loop over blocks hands over to its
    // remainder. The offsets move the data off aligned addresses.
    for (std::size_t count : {0, 1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 257, 1000})
        for (std::size_t offset : {0, 1, 3, 7, 13})
            for (int pattern = 0; pattern < 4; ++pattern) {
                SCOPED_TRACE(testing::Message() << count << " bytes at offset " << offset << ", pattern " << pattern);
                const std::vector<BYTE> source = random.Bytes(count + offset + 32);
                std::vector<BYTE> mask(count + offset + 32);
                // Pattern 0 copies nothing, 1 everything, 2 a random choice. Pattern 3 has mask
                // bytes of any value, for which the kernels must agree with the reference as well.
                for (BYTE& m : mask)
                    m = pattern == 0 ? 0 : pattern == 1 ? 1 : pattern == 2 ? BYTE(random.Below(2)) : random.Byte();
                const std::vector<BYTE> target = random.Bytes(count + offset + 32);
                std::vector<BYTE> expected = target;
                CopyMaskedBytesReference(source.data() + offset, expected.data() + offset, mask.data() + offset, count);
                for (const CopyMaskedBytesKernel& kernel : kernels) {
                    // A fresh copy of target for each kernel, so that bytes written by the one
                    // before cannot hide a missing write. The bytes before offset and the 32 after
                    // count are compared too.
                    std::vector<BYTE> out = target;
                    kernel.m_pCopy(source.data() + offset, out.data() + offset, mask.data() + offset, count);
                    EXPECT_EQ(out, expected) << kernel.m_sName;
                }
                // Checks the reference itself, which all the other comparisons take as right: a
                // mask of ones must give a plain copy.
                if (pattern == 1 && count > 0) {
                    EXPECT_TRUE(std::equal(source.begin() + offset, source.begin() + offset + count,
                                           expected.begin() + offset));
                }
            }
}

// Rows of pixels mostly transparent, visible ones anywhere, some of alpha 1.
std::vector<BYTE> SparseRow(std::size_t width, TestRandom& random, std::uint32_t oneIn)
{
    // The eight bytes after the last pixel stay zero, as two more transparent pixels would.
    std::vector<BYTE> row(4 * width + 8, 0);
    random.Fill(row.data(), 4 * width);
    for (std::size_t x = 0; x < width; ++x)
        row[4 * x + 3] = random.Below(oneIn) == 0 ? BYTE(1 + random.Below(255)) : 0;
    return row;
}

const std::size_t kMaskWidths[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 64, 101, 333};

TEST(MaskRowKernels, VisibleSpansRunFromTheFirstToTheLastPixelNotFullyTransparent)
{
    TestRandom random(99);
    const std::span<const MaskRowKernel> kernels = MaskRowKernels();
    EXPECT_EQ(&SelectMaskRow(), &kernels.back());
    for (std::size_t width : kMaskWidths)
        for (int i = 0; i < 60; ++i) {
            // Twenty rows each with about one visible pixel in 4, in 40 and in 1000; the last are
            // mostly without any.
            const std::vector<BYTE> row = SparseRow(width, random, i < 20 ? 4 : i < 40 ? 40 : 1000);
            std::size_t first = width, end = width;
            for (std::size_t x = 0; x < width; ++x)
                if (row[4 * x + 3] != 0) {
                    first = std::min(first, x);
                    end = x + 1;
                }
            // The span is half open: visible pixels 1 and 3 in a row of 5 give (1, 4). A row
            // without any gives (width, width).
            if (first == width)
                end = width;
            for (const MaskRowKernel& kernel : kernels) {
                // Both outputs must be set even for width 0, where (0, 0) is expected and left
                // starts at 99.
                std::size_t left = 99, right = 0;
                kernel.m_pVisibleSpan(row.data(), width, left, right);
                EXPECT_EQ(std::make_pair(left, right), std::make_pair(first, end))
                    << kernel.m_sName << ", " << width << " pixels, case " << i;
            }
        }
}

TEST(MaskRowKernels, AlphaAndPairMasksGiveTheReferenceBytes)
{
    TestRandom random(98);
    for (std::size_t width : kMaskWidths)
        for (std::size_t offset : {0, 1, 3})
            for (std::uint32_t oneIn : {1u, 3u, 50u}) {
                SCOPED_TRACE(testing::Message() << width << " pixels at offset " << offset << ", one in " << oneIn);
                const std::vector<BYTE> row0 = SparseRow(width + offset, random, oneIn);
                const std::vector<BYTE> row1 = SparseRow(width + offset, random, oneIn);
                // The masks hold only 0 and 1, so the filling of 7 shows any byte written before
                // offset or after the row.
                std::vector<BYTE> mask0(width + offset + 16, 7), mask1(width + offset + 16, 7);
                AlphaMaskRowReference(row0.data() + 4 * offset, mask0.data() + offset, width);
                AlphaMaskRowReference(row1.data() + 4 * offset, mask1.data() + offset, width);
                // An odd width ends in half a pair: 5 pixels need 3 bytes, and 5 / 2 + 17 = 19
                // leaves 16 to spare.
                std::vector<BYTE> pairs(width / 2 + 17, 7);
                PairMaskRowReference(mask0.data() + offset, mask1.data() + offset, pairs.data(), width);
                // Ties the alpha reference to the pixels themselves before the kernels are
                // compared with it.
                for (std::size_t x = 0; x < width; ++x)
                    ASSERT_EQ(mask0[offset + x], row0[4 * (offset + x) + 3] != 0 ? 1 : 0);
                for (const MaskRowKernel& kernel : MaskRowKernels()) {
                    std::vector<BYTE> mask(width + offset + 16, 7);
                    kernel.m_pAlphaMask(row0.data() + 4 * offset, mask.data() + offset, width);
                    EXPECT_EQ(mask, mask0) << kernel.m_sName;
                    std::vector<BYTE> out(width / 2 + 17, 7);
                    // Reads the reference's masks, not the kernel's own, so that an error in the
                    // alpha mask does not show up as one in the pair mask.
                    kernel.m_pPairMask(mask0.data() + offset, mask1.data() + offset, out.data(), width);
                    EXPECT_EQ(out, pairs) << kernel.m_sName;
                }
            }
}

} // namespace
