// CFrameCompositor with frames of every code on either side: overlays decoded first,
// BGR destinations blended exactly, YUV destinations changed only in the samples the
// overlay covers and nowhere under transparent overlay pixels, opaque overlays covering.
#include "CodedFrames.h"
#include "PixelTestSupport.h"

namespace {

using CompositorCodes = CompositorTest;

// The overlay's size and the position of its top left corner in destination pixels. The position
// may be negative or beyond the edge, so only part of the overlay, or none, need land on the
// destination.
struct Placement {
    LONG m_nOverlayWidth, m_nOverlayHeight, m_nX, m_nY;
};
// Both odd, so the last chroma sample of a row or column stands for a single pixel: 13 columns
// need 7 samples, and the last covers column 12 alone.
constexpr LONG kWidth = 13, kHeight = 9;
// Odd and even positions, overhang at each side, single pixels, one of them in the last corner, an
// overlay larger than the destination, one of equal size, and one at x = 20 that misses it
// altogether.
const Placement kPlacements[] = {
    {6, 5, 3, 2},  {6, 5, 2, 2},   {5, 4, 1, 1},     {6, 5, -2, -1}, {6, 5, 10, 6}, {1, 1, 4, 3},
    {1, 1, 12, 8}, {16, 12, -1, -1}, {13, 9, 0, 0}, {3, 7, 11, -3}, {6, 5, 20, 0},
};

std::ostream& operator<<(std::ostream& out, const Placement& p)
{
    return out << p.m_nOverlayWidth << "x" << p.m_nOverlayHeight << " at (" << p.m_nX << ", " << p.m_nY << ")";
}

// The overlay's rectangle clipped to the destination.
struct Covered {
    // Right and bottom are exclusive. A placement that misses the destination gives an empty
    // rectangle, such as left 20 and right 13, for which Contains is false everywhere.
    LONG m_nLeft, m_nTop, m_nRight, m_nBottom;
    bool Contains(LONG x, LONG y) const { return x >= m_nLeft && x < m_nRight && y >= m_nTop && y < m_nBottom; }
    // True when the two half-open rectangles share at least one pixel; rectangles that only touch
    // at an edge do not meet.
    bool Meets(LONG left, LONG top, LONG right, LONG bottom) const
    {
        return left < m_nRight && m_nLeft < right && top < m_nBottom && m_nTop < bottom;
    }
};

// For a 6x5 overlay at (10, 6) the result is columns 10 to 12 and rows 6 to 8: the right edge 16
// is cut to 13 and the bottom edge 11 to 9.
Covered CoveredBy(const Placement& p)
{
    return {std::max<LONG>(0, p.m_nX), std::max<LONG>(0, p.m_nY), std::min<LONG>(kWidth, p.m_nX + p.m_nOverlayWidth),
            std::min<LONG>(kHeight, p.m_nY + p.m_nOverlayHeight)};
}

// With mixAlpha, every second pixel gets alpha 0 or 255, the two ends that random bytes seldom
// hit; the pixels between keep their random alpha.
BgraPicture RandomPicture(LONG width, LONG height, TestRandom& random, bool mixAlpha)
{
    BgraPicture picture = NewPicture(width, height);
    random.Fill(picture.m_oPixels.data(), picture.m_oPixels.size());
    if (mixAlpha)
        for (std::size_t i = 3; i < picture.m_oPixels.size(); i += 8)
            picture.m_oPixels[i] = random.Below(2) ? 0 : 255;
    return picture;
}

BgraPicture Filled(LONG width, LONG height, const BYTE (&pixel)[4])
{
    BgraPicture picture = NewPicture(width, height);
    for (std::size_t i = 0; i < picture.m_oPixels.size(); i += 4)
        std::copy_n(pixel, 4, &picture.m_oPixels[i]);
    return picture;
}

// Adding 127 before the division rounds to the nearest value. Alpha 0 returns d and alpha 255
// returns s unchanged. For s = 200, d = 100 and a = 128: (25600 + 12700 + 127) / 255 = 150.
BYTE Blend(unsigned s, unsigned d, unsigned a) { return static_cast<BYTE>((s * a + d * (255 - a) + 127) / 255); }

// The plain model that the compositor is checked against. The destination is taken by value, so
// the caller's picture stays as it was; pixels outside the overlay are passed over, which also
// does the clipping.
BgraPicture Composite(BgraPicture destination, const Placement& p, const BgraPicture& overlay)
{
    for (LONG y = 0; y < destination.m_nHeight; ++y)
        for (LONG x = 0; x < destination.m_nWidth; ++x) {
            const LONG ox = x - p.m_nX, oy = y - p.m_nY;
            if (ox < 0 || oy < 0 || ox >= overlay.m_nWidth || oy >= overlay.m_nHeight)
                continue;
            const BYTE* s = overlay.At(ox, oy);
            BYTE* d = destination.At(x, y);
            for (int c = 0; c < 3; ++c)
                d[c] = Blend(s[c], d[c], s[3]);
            // Alpha is blended towards 255 rather than towards the overlay's alpha, so an opaque
            // destination stays opaque, and one with alpha 0 takes the overlay's: 90 over 0 gives
            // 90.
            d[3] = Blend(255, d[3], s[3]);
        }
    return destination;
}

// Which bytes of a frame made by NewCodedFrame hold a sample of a pixel in covered: for
// chroma, of any pixel of the pair (4:2:2) or block (4:2:0) that shares the sample.
std::vector<bool> MayChange(LONG code, const Covered& covered)
{
    const LONG layout = code & CSP_LAYOUT_MASK;
    const LONG zero[3] = {};
    FrameLayout::PlaneLayout planes;
    EXPECT_TRUE(FrameLayout::DefaultLayout(code, kWidth, kHeight, zero, planes));
    // Everything starts as not changeable. The loops below visit only the sample bytes of each
    // row, so any padding up to the stride stays false and must survive a draw untouched.
    std::vector<bool> result(static_cast<std::size_t>(planes.m_nTotal), false);
    for (int plane = 0; plane < planes.m_nPlanes; ++plane) {
        const LONG rows = static_cast<LONG>(FrameLayout::PlaneRows(code, plane, kHeight));
        const LONG rowBytes = static_cast<LONG>(FrameLayout::RowBytes(code, plane, kWidth));
        for (LONG memoryRow = 0; memoryRow < rows; ++memoryRow)
            for (LONG b = 0; b < rowBytes; ++b) {
                // In a flipped frame the first row in memory is the bottom one: of 9 rows, memory
                // row 0 is picture row 8. For a subsampled plane, y counts chroma rows.
                const LONG y = (code & CSP_VFLIP) ? rows - 1 - memoryRow : memoryRow;
                bool changes = false;
                if (layout == CSP_BGRA || layout == CSP_BGR)
                    changes = covered.Contains(b / (layout == CSP_BGRA ? 4 : 3), y);
                else if (layout == CSP_I420 || layout == CSP_YV12)
                    changes = plane == 0 ? covered.Contains(b, y) : covered.Meets(2 * b, 2 * y, 2 * b + 2, 2 * y + 2);
                else {
                    // YUY2 has luma in the even bytes of a unit; the remaining layout has it in
                    // the odd ones.
                    const bool lumaFirst = layout == CSP_YUY2;
                    const bool luma = (b % 2 == 0) == lumaFirst;
                    const LONG unit = b / 4;
                    // Byte 6 of a YUY2 row is in unit 1 and is its second luma, so x = 3. In the
                    // last unit of the 13 pixel row that second luma would be column 13, which
                    // does not exist; it is counted with column 12.
                    const LONG x = std::min<LONG>(2 * unit + (b % 4 >= 2), kWidth - 1);
                    // A luma byte belongs to one pixel, a chroma byte to both pixels of its unit,
                    // so covering either of them is enough.
                    changes = luma ? covered.Contains(x, y) : covered.Meets(2 * unit, y, 2 * unit + 2, y + 1);
                }
                result[static_cast<std::size_t>(planes.m_nOffsets[plane] + memoryRow * planes.m_nStrides[plane] + b)] =
                    changes;
            }
    }
    return result;
}

// Random bytes fill the whole buffer, padding included. When creation fails the null frame is
// passed on, and the callers assert on it.
ComPtr<IVideoFrame> RandomFrame(LONG code, TestRandom& random)
{
    ComPtr<IVideoFrame> frame = NewCodedFrame(code, kWidth, kHeight);
    BYTE* buffer = nullptr;
    LONG size = 0;
    if (frame && SUCCEEDED(frame->GetBuffer(&buffer)) && SUCCEEDED(frame->GetBufferSize(&size)))
        random.Fill(buffer, static_cast<std::size_t>(size));
    return frame;
}

TEST_F(CompositorCodes, DecodesAnOverlayOfEveryCodeFirst)
{
    TestRandom random(8008);
    for (LONG code : kCodes)
        for (const Placement& p : kPlacements) {
            SCOPED_TRACE(testing::Message() << "overlay " << CodeName{code} << " " << p);
            BgraPicture picture = Gradient(p.m_nOverlayWidth, p.m_nOverlayHeight);
            // Every third pixel becomes partly transparent, so that alpha lost or kept in the
            // overlay's code shows in the result.
            for (std::size_t i = 3; i < picture.m_oPixels.size(); i += 12)
                picture.m_oPixels[i] = 90; // kept by BGRA overlays, made opaque by the others
            ComPtr<IVideoFrame> overlay = CodedFrameOf(picture, code);
            const BgraPicture destination = RandomPicture(kWidth, kHeight, random, false);
            // The destination is stored in the opposite row order to the overlay, so the
            // compositor has to match rows by picture position, not by place in memory.
            ComPtr<IVideoFrame> frame = FrameOfPicture(destination, code & CSP_VFLIP ? CSP_BGRA : CSP_BGRA | CSP_VFLIP);
            ASSERT_TRUE(overlay && frame);
            const std::vector<BYTE> overlayBytes = BufferBytes(overlay.Get());
            // The expectation starts from the overlay as its frame decodes, not from the original
            // picture. Whatever the overlay's code loses is then on both sides and the comparison
            // can be exact.
            const BgraPicture decoded = DecodedPicture(overlay.Get());
            ASSERT_HR(S_OK, m_pCompositor->DrawOverlay(frame.Get(), p.m_nX, p.m_nY, overlay.Get(), 0));
            EXPECT_EQ(Composite(destination, p, decoded), PictureOfFrame(frame.Get()));
            EXPECT_EQ(overlayBytes, BufferBytes(overlay.Get())) << "the overlay is only read";
        }
}

TEST_F(CompositorCodes, BlendsIntoABgrDestinationExactly)
{
    TestRandom random(9009);
    for (LONG code : {CSP_BGR, CSP_BGR | CSP_VFLIP})
        for (const Placement& p : kPlacements) {
            SCOPED_TRACE(testing::Message() << CodeName{code} << " " << p);
            const BgraPicture overlay = RandomPicture(p.m_nOverlayWidth, p.m_nOverlayHeight, random, true);
            ComPtr<IVideoFrame> destination = RandomFrame(code, random);
            ComPtr<IVideoFrame> overlayFrame = FrameOfPicture(overlay);
            ASSERT_TRUE(destination && overlayFrame);
            // Must be read before the draw, which changes this frame in place.
            const BgraPicture before = DecodedPicture(destination.Get());
            ASSERT_HR(S_OK, m_pCompositor->DrawOverlay(destination.Get(), p.m_nX, p.m_nY, overlayFrame.Get(), 0));
            BgraPicture expected = Composite(before, p, overlay);
            for (std::size_t i = 3; i < expected.m_oPixels.size(); i += 4)
                expected.m_oPixels[i] = 255; // BGR has no alpha to blend
            EXPECT_EQ(expected, DecodedPicture(destination.Get()));
        }
}

// Each placement is drawn twice, once with mixed alpha and once fully transparent. Raw buffer
// bytes are compared rather than decoded pixels, since a sample written back with a slightly
// different value would be a change as well.
TEST_F(CompositorCodes, ChangesOnlyTheSamplesTheOverlayCovers)
{
    TestRandom random(1010);
    for (LONG code : kCodes)
        for (const Placement& p : kPlacements)
            for (bool transparent : {false, true}) {
                SCOPED_TRACE(testing::Message() << CodeName{code} << " " << p << (transparent ? ", transparent" : ""));
                BgraPicture overlay = RandomPicture(p.m_nOverlayWidth, p.m_nOverlayHeight, random, true);
                // The colours stay random; only alpha is cleared, so a colour leaking through
                // would be seen.
                if (transparent)
                    for (std::size_t i = 3; i < overlay.m_oPixels.size(); i += 4)
                        overlay.m_oPixels[i] = 0;
                ComPtr<IVideoFrame> destination = RandomFrame(code, random);
                ComPtr<IVideoFrame> overlayFrame = FrameOfPicture(overlay, CSP_BGRA | (code & CSP_VFLIP));
                ASSERT_TRUE(destination && overlayFrame);
                const std::vector<BYTE> before = BufferBytes(destination.Get());
                ASSERT_HR(S_OK, m_pCompositor->DrawOverlay(destination.Get(), p.m_nX, p.m_nY, overlayFrame.Get(), 0));
                const std::vector<BYTE> after = BufferBytes(destination.Get());
                // Bytes marked true are allowed to change but need not, as the overlay has
                // transparent pixels of its own or may happen to hold the same value.
                const std::vector<bool> mayChange = MayChange(code, CoveredBy(p));
                ASSERT_EQ(before.size(), after.size());
                // Under a transparent overlay no byte at all may differ; otherwise only the marked
                // ones may.
                for (std::size_t i = 0; i < before.size(); ++i)
                    if ((transparent || !mayChange[i]) && before[i] != after[i])
                        FAIL() << "byte " << i << " changed from " << int(before[i]) << " to " << int(after[i]);
            }
}

// Each destination code is paired with each overlay code, and a single opaque colour must replace
// the gradient below it.
TEST_F(CompositorCodes, CoversWithAnOpaqueOverlayOfEveryCode)
{
    const BYTE colour[4] = {40, 170, 210, 255};
    // Covers columns 3 to 9 and rows 2 to 7. The odd left edge cuts through a chroma pair.
    const Placement p{7, 6, 3, 2};
    const Covered covered = CoveredBy(p);
    for (LONG destinationCode : kCodes)
        for (LONG overlayCode : kCodes) {
            SCOPED_TRACE(testing::Message() << "destination " << CodeName{destinationCode} << ", overlay "
                                            << CodeName{overlayCode});
            ComPtr<IVideoFrame> destination = CodedFrameOf(Gradient(kWidth, kHeight), destinationCode);
            ComPtr<IVideoFrame> overlay = CodedFrameOf(Filled(p.m_nOverlayWidth, p.m_nOverlayHeight, colour), overlayCode);
            ASSERT_TRUE(destination && overlay);
            const BgraPicture before = DecodedPicture(destination.Get());
            ASSERT_HR(S_OK, m_pCompositor->DrawOverlay(destination.Get(), p.m_nX, p.m_nY, overlay.Get(), 0));
            const BgraPicture after = DecodedPicture(destination.Get());
            // Inside, away from where chroma mixes: the colour; outside, beyond the reach of
            // the changed chroma samples: as before.
            const bool exact = IsRgbCode(destinationCode) && IsRgbCode(overlayCode);
            for (LONG y = 0; y < kHeight; ++y)
                for (LONG x = 0; x < kWidth; ++x) {
                    // Two pixels in from each edge leaves columns 5 to 7 and rows 4 and 5, where
                    // no chroma sample is shared with the background.
                    const bool inside = x >= covered.m_nLeft + 2 && x < covered.m_nRight - 2 &&
                                        y >= covered.m_nTop + 2 && y < covered.m_nBottom - 2;
                    const bool outside = x < covered.m_nLeft - 3 || x >= covered.m_nRight + 3 ||
                                         y < covered.m_nTop - 3 || y >= covered.m_nBottom + 3;
                    for (int c = 0; c < 3; ++c) {
                        if (inside) {
                            ASSERT_NEAR(colour[c], after.At(x, y)[c], exact ? 0 : 3) << "(" << x << ", " << y << ")";
                        }
                        if (outside) {
                            ASSERT_EQ(before.At(x, y)[c], after.At(x, y)[c]) << "(" << x << ", " << y << ")";
                        }
                    }
                }
        }
}

} // namespace
