// CFrameCompositor: blending, clipping at every edge and position, both row orders,
// shared bytes and refusals, against a picture model of the test's own.
#include "MediaTest.h"

#include "MediaResults.h"
#include "frame/FrameLayout.h"

#include <cstdint>
#include <limits>
#include <random>

namespace {

// Draws overlays through m_pCompositor->DrawOverlay and compares the frame with what Composite
// computes for the same pixels held in a Picture. RandomPicture makes the pixels, FrameOf writes
// them into a frame of a given row order and stride, and PictureOf reads them back, so both sides
// of a comparison are top row first and without padding. The refusal tests that need frames of
// other codes or of a wrong width start from NewFilledFrame and compare the buffer bytes before
// and after the call. Each random test seeds its own generator, so a failure repeats with the same
// pixels.
constexpr LONG kMin = std::numeric_limits<LONG>::min();
constexpr LONG kMax = std::numeric_limits<LONG>::max();

// A picture as the test sees it: BGRA pixels, top row first, no padding.
struct Picture {
    LONG m_nWidth = 0;
    LONG m_nHeight = 0;
    std::vector<BYTE> m_oPixels;
    // Neither coordinate is checked, so both must lie inside the picture. In a picture 7 wide,
    // At(2, 1) is byte 4 * (1 * 7 + 2) = 36, the blue of that pixel.
    BYTE* At(LONG x, LONG y) { return &m_oPixels[4 * (std::size_t(y) * m_nWidth + x)]; }
    bool operator==(const Picture&) const = default;
};

// GoogleTest prints a Picture through this operator when a comparison fails. It stops after 64
// bytes, which is 16 pixels, to keep the message short.
std::ostream& operator<<(std::ostream& out, const Picture& p)
{
    out << p.m_nWidth << "x" << p.m_nHeight;
    for (std::size_t i = 0; i < p.m_oPixels.size() && i < 64; ++i)
        out << (i % 4 ? "," : " ") << int(p.m_oPixels[i]);
    return out;
}

// The alpha bytes overwritten at the end are 3, 11, 19 and so on, those of pixels 0, 2, 4; the
// pixels between keep a random alpha. Callers draw several pictures from one generator, so one
// more draw in here changes the pictures that follow.
Picture RandomPicture(LONG width, LONG height, std::mt19937& random)
{
    Picture picture{width, height, std::vector<BYTE>(4 * std::size_t(width) * height)};
    for (BYTE& b : picture.m_oPixels)
        b = static_cast<BYTE>(random());
    // Alphas 0 and 255 on every other pixel: the common cases of real overlays.
    for (std::size_t i = 3; i < picture.m_oPixels.size(); i += 8)
        picture.m_oPixels[i] = random() % 2 ? 0 : 255;
    return picture;
}

// Rows go to FrameRow by their number from the top, so one picture can be stored in either row
// order and with any stride. The result is null when no frame could be made, and the caller has to
// check it.
ComPtr<IVideoFrame> FrameOf(const Picture& picture, LONG code, LONG stride = 0)
{
    ComPtr<IVideoFrame> frame = NewBgraFrame(code, picture.m_nWidth, picture.m_nHeight, stride);
    if (frame)
        for (LONG y = 0; y < picture.m_nHeight; ++y)
            std::copy_n(&picture.m_oPixels[4 * std::size_t(y) * picture.m_nWidth], 4 * std::size_t(picture.m_nWidth),
                        FrameRow(frame.Get(), y));
    return frame;
}

// Takes the size from the frame rather than from the caller. As operator== compares width and
// height too, a frame whose size had changed would not pass as equal.
Picture PictureOf(IVideoFrame* frame)
{
    Picture picture;
    EXPECT_HR(S_OK, frame->GetWidth(&picture.m_nWidth));
    EXPECT_HR(S_OK, frame->GetHeight(&picture.m_nHeight));
    // Has to follow the two size calls and precede the copying: At computes its offset from
    // m_nWidth and indexes the vector without growing it.
    picture.m_oPixels.resize(4 * std::size_t(picture.m_nWidth) * picture.m_nHeight);
    for (LONG y = 0; y < picture.m_nHeight; ++y) {
        const BYTE* row = FrameRow(frame, y);
        std::copy_n(row, 4 * std::size_t(picture.m_nWidth), picture.At(0, y));
    }
    return picture;
}

// Adding 127 before the division rounds to the nearest value: s 200, d 100, a 128 gives (25600 +
// 12700 + 127) / 255 = 150. Alpha 0 returns d exactly and alpha 255 returns s exactly.
BYTE Blend(unsigned s, unsigned d, unsigned a) { return static_cast<BYTE>((s * a + d * (255 - a) + 127) / 255); }

// The model: every destination pixel under the overlay blended by the formula, one pixel
// at a time, in 64-bit positions.
Picture Composite(Picture destination, LONG x, LONG y, const Picture& overlay)
{
    // destination is the function's own copy and is blended in place. A caller may therefore pass
    // one picture as both arguments, and the overlay is still read unblended.
    for (std::int64_t dy = 0; dy < destination.m_nHeight; ++dy)
        for (std::int64_t dx = 0; dx < destination.m_nWidth; ++dx) {
            // With x = kMin and dx = 0 the difference is 2147483648, one more than a LONG holds.
            // In 64 bits it is simply not below the overlay's width, and the pixel is skipped.
            const std::int64_t ox = dx - x, oy = dy - y;
            if (ox < 0 || oy < 0 || ox >= overlay.m_nWidth || oy >= overlay.m_nHeight)
                continue;
            const BYTE* s = &overlay.m_oPixels[4 * std::size_t(oy * overlay.m_nWidth + ox)];
            BYTE* d = destination.At(LONG(dx), LONG(dy));
            d[0] = Blend(s[0], d[0], s[3]);
            d[1] = Blend(s[1], d[1], s[3]);
            d[2] = Blend(s[2], d[2], s[3]);
            // Alpha is blended as if the overlay's channel were 255, so an opaque destination
            // stays at 255 whatever the overlay's alpha, and alpha 128 over alpha 0 gives 128.
            d[3] = Blend(255, d[3], s[3]);
        }
    return destination;
}

using Compositor = CompositorTest;

// The position is that of the overlay's top-left pixel in the destination and may be negative.
// kPlacements fills the fields by place, so their order here must not change.
struct Placement {
    LONG m_nDestinationWidth, m_nDestinationHeight;
    LONG m_nOverlayWidth, m_nOverlayHeight;
    LONG m_nX, m_nY;
};

// {7, 5, 3, 4, -1, -2} shows overlay columns 1 to 2 and rows 2 to 3 in destination columns 0 to 1
// and rows 0 to 1. {7, 5, 3, 4, 7, 0} starts one column past the last and draws nothing. At kMax -
// 2 the sum of position and width 3 is already beyond a LONG.
const Placement kPlacements[] = {
    {7, 5, 3, 4, 0, 0},        {7, 5, 3, 4, 2, 1},          // inside
    {7, 5, 3, 4, -1, -2},      {7, 5, 3, 4, 5, 3},          // top-left and bottom-right corners
    {7, 5, 3, 4, -2, 1},       {7, 5, 3, 4, 6, 0},          // left and right edges
    {7, 5, 3, 4, 2, -3},       {7, 5, 3, 4, 1, 4},          // top and bottom edges
    {7, 5, 9, 8, -1, -2},      {7, 5, 7, 5, 0, 0},          // covering all, exactly all
    {7, 5, 3, 4, 7, 0},        {7, 5, 3, 4, 0, 5},          // just outside right and bottom
    {7, 5, 3, 4, -3, 0},       {7, 5, 3, 4, 0, -4},         // just outside left and top
    {7, 5, 3, 4, kMin, kMin},  {7, 5, 3, 4, kMax, kMax},    // the extremes of a LONG
    {7, 5, 3, 4, kMin, 0},     {7, 5, 3, 4, 0, kMax},
    {7, 5, 3, 4, kMax - 2, 1}, {7, 5, 3, 4, 1, kMin + 3},
    {1, 1, 1, 1, 0, 0},        {1, 1, 5, 3, -4, -2},        // 1 x 1 destinations
    {13, 9, 5, 7, 11, -3},     {33, 17, 19, 1, -7, 16},     // odd sizes, rows of all widths
    {64, 3, 37, 3, 20, 0},
};

TEST_F(Compositor, BlendsAndClipsAtEveryPositionAndRowOrder)
{
    const LONG orders[] = {CSP_BGRA, CSP_BGRA | CSP_VFLIP};
    // One generator serves the whole table, so inserting a placement changes the pixels of those
    // after it.
    std::mt19937 random(424242);
    for (const Placement& p : kPlacements)
        for (LONG destinationCode : orders)
            for (LONG overlayCode : orders) {
                SCOPED_TRACE(testing::Message() << "destination " << p.m_nDestinationWidth << "x" << p.m_nDestinationHeight
                                                << " code 0x" << std::hex << destinationCode << std::dec << ", overlay "
                                                << p.m_nOverlayWidth << "x" << p.m_nOverlayHeight << " code 0x"
                                                << std::hex << overlayCode << std::dec << " at (" << p.m_nX << ", "
                                                << p.m_nY << ")");
                const Picture destination = RandomPicture(p.m_nDestinationWidth, p.m_nDestinationHeight, random);
                const Picture overlay = RandomPicture(p.m_nOverlayWidth, p.m_nOverlayHeight, random);
                ComPtr<IVideoFrame> destinationFrame = FrameOf(destination, destinationCode);
                ComPtr<IVideoFrame> overlayFrame = FrameOf(overlay, overlayCode);
                ASSERT_TRUE(destinationFrame && overlayFrame);
                // S_OK is expected for placements wholly outside too; the model then returns the
                // destination unchanged.
                ASSERT_HR(S_OK, m_pCompositor->DrawOverlay(destinationFrame.Get(), p.m_nX, p.m_nY, overlayFrame.Get(), 0));
                EXPECT_EQ(Composite(destination, p.m_nX, p.m_nY, overlay), PictureOf(destinationFrame.Get()));
                EXPECT_EQ(overlay, PictureOf(overlayFrame.Get())) << "the overlay is only read";
            }
}

TEST_F(Compositor, TransparentOverlayLeavesTheDestinationByteIdentical)
{
    std::mt19937 random(5);
    Picture overlay = RandomPicture(6, 4, random);
    // Clears every alpha, also the 255s RandomPicture set, while the colours stay random: any use
    // of them would show in the bytes.
    for (std::size_t i = 3; i < overlay.m_oPixels.size(); i += 4)
        overlay.m_oPixels[i] = 0;
    ComPtr<IVideoFrame> destination = FrameOf(RandomPicture(6, 4, random), CSP_BGRA);
    ComPtr<IVideoFrame> overlayFrame = FrameOf(overlay, CSP_BGRA | CSP_VFLIP);
    ASSERT_TRUE(destination && overlayFrame);
    const std::vector<BYTE> before = BufferBytes(destination.Get());
    ASSERT_HR(S_OK, m_pCompositor->DrawOverlay(destination.Get(), 0, 0, overlayFrame.Get(), 0));
    EXPECT_EQ(before, BufferBytes(destination.Get()));
}

TEST_F(Compositor, LeavesRowPaddingUntouched)
{
    std::mt19937 random(6);
    const Picture destination = RandomPicture(5, 3, random);
    const Picture overlay = RandomPicture(8, 8, random);
    // The destination's stride is 20 bytes of pixels and 12 of padding, 32 in all; the numbers 32,
    // 20 and 12 below depend on it. The overlay's stride is 36, so the two cannot be mixed up
    // unnoticed.
    ComPtr<IVideoFrame> destinationFrame = FrameOf(destination, CSP_BGRA | CSP_VFLIP, 5 * 4 + 12);
    ComPtr<IVideoFrame> overlayFrame = FrameOf(overlay, CSP_BGRA, 8 * 4 + 4);
    ASSERT_TRUE(destinationFrame && overlayFrame);
    BYTE* buffer = nullptr;
    ASSERT_HR(S_OK, destinationFrame->GetBuffer(&buffer));
    // Rows are counted in memory order here. That is enough, since the padding follows the pixels
    // of each stored row whichever picture row it holds.
    for (LONG row = 0; row < 3; ++row)
        std::fill_n(buffer + row * 32 + 20, 12, BYTE(0xA5));
    // At (-1, -1) the 8 x 8 overlay covers the whole destination with its columns 1 to 5 and rows
    // 1 to 3, so each row is blended right up to its padding.
    ASSERT_HR(S_OK, m_pCompositor->DrawOverlay(destinationFrame.Get(), -1, -1, overlayFrame.Get(), 0));
    EXPECT_EQ(Composite(destination, -1, -1, overlay), PictureOf(destinationFrame.Get()));
    for (LONG row = 0; row < 3; ++row)
        for (LONG i = 20; i < 32; ++i)
            EXPECT_EQ(0xA5, buffer[row * 32 + i]) << "row " << row << " byte " << i;
}

TEST_F(Compositor, ReadsTheOverlayWholeWhenItIsTheDestination)
{
    std::mt19937 random(8);
    const Picture picture = RandomPicture(9, 7, random);
    const struct {
        LONG m_nX, m_nY;
    } positions[] = {{0, 0}, {2, 1}, {-2, -3}, {1, -1}, {-1, 2}};
    for (const auto& at : positions)
        for (LONG code : {CSP_BGRA, CSP_BGRA | CSP_VFLIP}) {
            SCOPED_TRACE(testing::Message() << "at (" << at.m_nX << ", " << at.m_nY << ") code 0x" << std::hex << code);
            ComPtr<IVideoFrame> frame = FrameOf(picture, code);
            ASSERT_TRUE(frame);
            // Blending in place from the top left at (2, 1) would read pixel (2, 1) for pixel (4,
            // 2) after it had been blended itself. The negative offsets set the same trap for the
            // opposite direction.
            ASSERT_HR(S_OK, m_pCompositor->DrawOverlay(frame.Get(), at.m_nX, at.m_nY, frame.Get(), 0));
            EXPECT_EQ(Composite(picture, at.m_nX, at.m_nY, picture), PictureOf(frame.Get()));
        }
}

// A frame of any code, 4 rows high, its planes laid out for allocatedWidth and its width
// then set to width; every byte 0x11.
ComPtr<IVideoFrame> NewFilledFrame(LONG code, LONG allocatedWidth, LONG width)
{
    ComPtr<IVideoFrame> frame = NewFrame();
    if (!frame)
        return frame;
    EXPECT_HR(S_OK, frame->SetColorSpace(code));
    EXPECT_HR(S_OK, frame->SetWidth(allocatedWidth));
    EXPECT_HR(S_OK, frame->SetHeight(4));
    // The byte count is narrowed to LONG for AllocateBuffer, so allocatedWidth has to stay small;
    // the huge width of one case goes in as width only.
    const std::int64_t bytes = FrameLayout::BytesNeeded(code, allocatedWidth, 4);
    EXPECT_HR(S_OK, frame->AllocateBuffer(static_cast<LONG>(bytes)));
    // Set only after AllocateBuffer: the buffer keeps the size for allocatedWidth while the frame
    // claims another width. With equal widths the call changes nothing.
    EXPECT_HR(S_OK, frame->SetWidth(width));
    BYTE* buffer = nullptr;
    EXPECT_HR(S_OK, frame->GetBuffer(&buffer));
    if (buffer)
        std::fill_n(buffer, bytes, BYTE(0x11));
    return frame;
}

TEST_F(Compositor, RefusesOtherFlagsAndLeavesTheDestination)
{
    struct Case {
        const char* m_sWhat;
        LONG m_nDestinationCode, m_nDestinationWidth;
        LONG m_nOverlayCode, m_nOverlayWidth;
        LONG m_nFlags;
        HRESULT m_nResult;
    };
    // Both widths are 4 throughout, so the frames agree with their buffers and the flags are the
    // one thing to refuse, whatever the colour codes.
    const Case cases[] = {
        {"flags 1", CSP_BGRA, 4, CSP_BGRA, 4, 1, E_INVALIDARG},
        {"flags of the top bit", CSP_BGRA, 4, CSP_BGRA, 4, kMin, E_INVALIDARG},
        {"flags 1, planar destination", CSP_I420, 4, CSP_BGRA, 4, 1, E_INVALIDARG},
        {"flags 2, packed YUV overlay", CSP_BGR | CSP_VFLIP, 4, CSP_YUY2, 4, 2, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sWhat);
        ComPtr<IVideoFrame> destination = NewFilledFrame(c.m_nDestinationCode, 4, c.m_nDestinationWidth);
        ComPtr<IVideoFrame> overlay = NewFilledFrame(c.m_nOverlayCode, 4, c.m_nOverlayWidth);
        ASSERT_TRUE(destination && overlay);
        const std::vector<BYTE> before = BufferBytes(destination.Get());
        EXPECT_HR(c.m_nResult, m_pCompositor->DrawOverlay(destination.Get(), 0, 0, overlay.Get(), c.m_nFlags));
        EXPECT_EQ(before, BufferBytes(destination.Get()));
    }
}

TEST_F(Compositor, RefusesFramesThatContradictTheirBuffer)
{
    struct Case {
        const char* m_sWhat;
        LONG m_nDestinationWidth, m_nOverlayWidth;
    };
    // Each width is set on a buffer allocated for 4 pixels. 0x7FFFFFFF pixels of 4 bytes make
    // 8589934588 bytes a row, which does not fit in 32 bits.
    const Case cases[] = {
        {"destination wider than its buffer", 5, 4},
        {"overlay wider than its buffer", 4, 5},
        {"huge destination", 0x7FFFFFFF, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sWhat);
        ComPtr<IVideoFrame> destination = NewFilledFrame(CSP_BGRA, 4, c.m_nDestinationWidth);
        ComPtr<IVideoFrame> overlay = NewFilledFrame(CSP_BGRA, 4, c.m_nOverlayWidth);
        ASSERT_TRUE(destination && overlay);
        const std::vector<BYTE> before = BufferBytes(destination.Get());
        EXPECT_HR(MEDIA_E_BAD_FRAME, m_pCompositor->DrawOverlay(destination.Get(), 0, 0, overlay.Get(), 0));
        EXPECT_EQ(before, BufferBytes(destination.Get()));
    }
}

TEST_F(Compositor, RefusesNullFrames)
{
    ComPtr<IVideoFrame> frame = NewBgraFrame(CSP_BGRA, 2, 2);
    ASSERT_TRUE(frame);
    EXPECT_HR(E_POINTER, m_pCompositor->DrawOverlay(nullptr, 0, 0, frame.Get(), 0));
    EXPECT_HR(E_POINTER, m_pCompositor->DrawOverlay(frame.Get(), 0, 0, nullptr, 0));
    // Flags of 1 alone give E_INVALIDARG; E_POINTER here fixes that null frames are reported
    // before wrong flags.
    EXPECT_HR(E_POINTER, m_pCompositor->DrawOverlay(nullptr, 0, 0, nullptr, 1));
}

} // namespace
