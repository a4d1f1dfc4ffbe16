// The transitions through the effects processor: exact ends for every kind, checksums
// halfway, what a few kinds look like, and the rules of progress, sizes and row order.
#include "EffectsTest.h"

#include "effects/TransitionCatalogue.h"

#include <cmath>
#include <iomanip>
#include <limits>
#include <sstream>

namespace {

class Transitions : public EffectsFixture {
protected:
    // The output of effect `effect` of length 1 at effect time `time`, the frames of the
    // three pictures made with the given codes.
    Picture Draw(int effect, double time, const Picture& overlay, const Picture& from, const Picture& to,
                 LONG fromCode = CSP_BGRA, LONG toCode = CSP_BGRA, double duration = 1)
    {
        EXPECT_TRUE(Load(m_pEffects.Get(), ComposeText(duration, effect))) << "effect " << effect;
        return DrawLoaded(time, overlay, from, to, fromCode, toCode);
    }

    Picture DrawLoaded(double time, const Picture& overlay, const Picture& from, const Picture& to,
                       LONG fromCode = CSP_BGRA, LONG toCode = CSP_BGRA)
    {
        ComPtr<IVideoFrame> frames[3] = {FrameOf(overlay, CSP_BGRA), FrameOf(from, fromCode), FrameOf(to, toCode)};
        for (LONG input = 0; input < 3; ++input)
            EXPECT_HR(S_OK, SetInput(m_pEffects.Get(), input, frames[input].Get()));
        EXPECT_HR(S_OK, m_pEffects->SetEffectTime(time));
        ComPtr<IVideoFrame> output = ProcessAndFetch(m_pEffects.Get());
        if (!output)
            return {};
        LONG code = 0;
        EXPECT_HR(S_OK, output->GetColorSpace(&code));
        EXPECT_EQ(CSP_BGRA, code) << "transitions give top-row-first BGRA";
        return PictureOf(output.Get());
    }

};

struct Size {
    LONG m_nWidth, m_nHeight;
};

TEST_F(Transitions, EveryKindShowsTheFirstPictureAtTheStartAndTheSecondAtTheEnd)
{
    const Size sizes[] = {{1, 1}, {2, 3}, {37, 23}, {64, 9}, {5, 40}};
    std::mt19937 random(99);
    for (const TransitionKind& kind : TransitionCatalogue()) {
        if (kind.m_nShape == TransitionShape::None)
            continue;
        for (const Size& size : sizes) {
            SCOPED_TRACE(testing::Message() << kind.m_sName << " (" << kind.m_nNumber << ") at " << size.m_nWidth << "x"
                                            << size.m_nHeight);
            const Picture overlay = RandomPicture(size.m_nWidth, size.m_nHeight, random);
            const Picture from = RandomPicture(size.m_nWidth, size.m_nHeight, random);
            const Picture to = RandomPicture(size.m_nWidth, size.m_nHeight, random);
            ASSERT_EQ(from, Draw(kind.m_nNumber, 0, overlay, from, to)) << "p = 0";
            ASSERT_EQ(to, DrawLoaded(1, overlay, from, to)) << "p = 1";
            ASSERT_EQ(from, DrawLoaded(-3, overlay, from, to)) << "before the start";
            ASSERT_EQ(to, DrawLoaded(7, overlay, from, to)) << "after the end";
        }
    }
}

// Every kind writes every byte of the frame it makes, which starts in a buffer nobody
// clears: over spares of the pool filled two ways before it is made, each kind's output
// is the same at points along the way, inputs of other sizes included. Frames of at
// least the pool's smallest kept size, so that the spares are reused.
TEST_F(Transitions, EveryKindWritesEveryByteOfItsOutput)
{
    const LONG width = 182, height = 181;
    std::mt19937 random(5150);
    const Picture overlay = RandomPicture(width, height, random);
    const Picture from = RandomPicture(width, height, random);
    const Picture to = RandomPicture(width - 30, height + 9, random);
    const ComPtr<IVideoFrame> frames[3] = {FrameOf(overlay, CSP_BGRA), FrameOf(from, CSP_BGRA), FrameOf(to, CSP_BGRA)};
    // Leaves a spare of the output's size filled with value: the next frame of that size
    // made on this thread starts in it.
    const auto leaveSpare = [&](BYTE value) {
        const ComPtr<IVideoFrame> spare = FrameOf(overlay, CSP_BGRA);
        ASSERT_TRUE(spare);
        BYTE* buffer = nullptr;
        LONG bytes = 0;
        ASSERT_HR(S_OK, spare->GetBuffer(&buffer));
        ASSERT_HR(S_OK, spare->GetBufferSize(&bytes));
        std::fill(buffer, buffer + bytes, value);
    };
    for (const TransitionKind& kind : TransitionCatalogue()) {
        if (kind.m_nShape == TransitionShape::None)
            continue;
        ASSERT_TRUE(Load(m_pEffects.Get(), ComposeText(1, kind.m_nNumber))) << "effect " << kind.m_nNumber;
        for (const double time : {0.0, 0.13, 0.5, 0.87, 1.0}) {
            SCOPED_TRACE(testing::Message() << kind.m_sName << " (" << kind.m_nNumber << ") at " << time);
            Picture first;
            for (const BYTE value : {BYTE{0x00}, BYTE{0xA5}}) {
                // Processing lets the inputs go.
                for (LONG input = 0; input < 3; ++input)
                    ASSERT_HR(S_OK, SetInput(m_pEffects.Get(), input, frames[input].Get()));
                leaveSpare(value);
                ASSERT_HR(S_OK, m_pEffects->SetEffectTime(time));
                const ComPtr<IVideoFrame> output = ProcessAndFetch(m_pEffects.Get());
                ASSERT_TRUE(output);
                const Picture made = PictureOf(output.Get());
                if (value == 0)
                    first = made;
                else
                    EXPECT_TRUE(made == first) << "bytes differ over a spare of 0xA5";
            }
        }
    }
}

// Patterns that every kind changes visibly halfway: smooth ramps and stripes, alpha
// varying too, deterministic on every platform.
Picture Pattern(LONG width, LONG height, int seed)
{
    Picture picture{width, height, std::vector<BYTE>(4 * std::size_t(width) * height)};
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x) {
            BYTE* p = picture.At(x, y);
            p[0] = BYTE(seed * 60 + x * 7);
            p[1] = BYTE(255 - y * 11 + seed * 13);
            p[2] = BYTE(((x / 3 + y / 4 + seed) % 2) * 200 + 20);
            p[3] = BYTE(128 + (x + y * seed) % 128);
        }
    return picture;
}

// The checksum of each kind halfway, on 37 x 23 pictures, folded in number order into one
// CRC. When it changes, the per-kind list printed tells which kinds did.
TEST_F(Transitions, HalfwayChecksumsAreTheGoldenOnes)
{
    constexpr uint32_t kGolden = 0xa9a9e98fu;
    const Picture overlay = Pattern(37, 23, 0), from = Pattern(37, 23, 1), to = Pattern(37, 23, 2);
    uint32_t folded = 0;
    std::ostringstream each;
    for (const TransitionKind& kind : TransitionCatalogue()) {
        if (kind.m_nShape == TransitionShape::None)
            continue;
        const Picture halfway = Draw(kind.m_nNumber, 0.5, overlay, from, to);
        ASSERT_EQ(37 * 23 * 4u, halfway.m_oPixels.size()) << kind.m_sName;
        const uint32_t crc = Crc32(halfway.m_oPixels.data(), halfway.m_oPixels.size());
        const BYTE bytes[4] = {BYTE(crc), BYTE(crc >> 8), BYTE(crc >> 16), BYTE(crc >> 24)};
        folded = Crc32(bytes, 4, folded);
        each << "  " << std::setw(2) << kind.m_nNumber << " " << std::setw(12) << std::left << kind.m_sName
             << std::right << " 0x" << std::hex << std::setw(8) << std::setfill('0') << crc << std::dec
             << std::setfill(' ') << "\n";
        EXPECT_NE(from, halfway) << kind.m_sName << " has changed nothing halfway";
        // Every pixel of the two patterns lies more than half the largest distance apart
        // (their reds differ by 200): the distance fade has taken them all by p = 0.5.
        if (kind.m_nShape != TransitionShape::Distance) {
            EXPECT_NE(to, halfway) << kind.m_sName << " is done halfway";
        }
    }
    EXPECT_EQ(kGolden, folded) << "folded 0x" << std::hex << folded << std::dec << "; per kind:\n" << each.str();
}

// What a few kinds look like halfway on plain pictures: the first all 10s, the second all
// 200s, 10 x 6 pixels (so the middle falls between pixels).
TEST_F(Transitions, LookTheWayTheirNamesSay)
{
    const Picture plainFrom{10, 6, std::vector<BYTE>(240, 10)}, plainTo{10, 6, std::vector<BYTE>(240, 200)};
    struct Expectation {
        const char* m_sKind;
        LONG m_nX, m_nY;
        BYTE m_nValue; // of every byte of that pixel
    };
    const Expectation expectations[] = {
        {"fade", 3, 3, 105},        {"wipeleft", 4, 0, 10},    {"wipeleft", 5, 0, 200},  {"wiperight", 4, 5, 200},
        {"wiperight", 5, 5, 10},    {"wipeup", 0, 2, 10},      {"wipeup", 9, 3, 200},    {"wipedown", 0, 2, 200},
        {"wipedown", 9, 3, 10},     {"slideleft", 4, 1, 10},   {"slideleft", 5, 1, 200}, {"coverup", 2, 3, 200},
        {"coverup", 2, 2, 10},      {"revealdown", 7, 2, 200}, {"revealdown", 7, 3, 10}, {"circleopen", 5, 3, 193},
        {"circleopen", 0, 0, 17},   {"circleclose", 5, 3, 17}, {"circleclose", 0, 0, 193}, {"wipetl", 0, 0, 10},
        {"wipetl", 9, 5, 200},      {"wipebr", 9, 5, 10},      {"wipebr", 0, 0, 200},    {"vertopen", 5, 0, 195},
        {"vertopen", 0, 0, 15},     {"horzclose", 0, 0, 186},  {"horzclose", 0, 3, 24},  {"squeezeh", 0, 0, 200},
        {"squeezeh", 0, 3, 10},     {"squeezev", 0, 0, 200},   {"squeezev", 5, 0, 10},   {"smoothleft", 0, 0, 11},
        {"smoothleft", 9, 0, 199},
        {"diagtl", 0, 0, 10},       {"diagbr", 9, 5, 10},      {"hlslice", 0, 0, 10},    {"hlslice", 9, 0, 200},
    };
    for (const Expectation& e : expectations) {
        int number = -1;
        for (const TransitionKind& kind : TransitionCatalogue())
            if (std::string_view(kind.m_sName) == e.m_sKind)
                number = kind.m_nNumber;
        ASSERT_GE(number, 1) << e.m_sKind;
        const Picture out = Draw(number, 0.5, plainFrom, plainFrom, plainTo);
        ASSERT_EQ(240u, out.m_oPixels.size()) << e.m_sKind;
        const BYTE* pixel = out.At(e.m_nX, e.m_nY);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(e.m_nValue, pixel[c]) << e.m_sKind << " at (" << e.m_nX << ", " << e.m_nY << ") channel " << c;
    }
}

// Where the soft edges are a quarter and three quarters of the way, on 40 x 30 plain
// pictures (the first all 10s, the second all 200s): the smooth wipes' and bars' edges as
// wide as the way, the circles' half the diagonal, radial's hand a radian.
TEST_F(Transitions, SoftEdgesMoveAtTheirPace)
{
    const Picture from{40, 30, std::vector<BYTE>(4800, 10)}, to{40, 30, std::vector<BYTE>(4800, 200)};
    const struct {
        int m_nKind;
        double m_dProgress;
        LONG m_nX, m_nY;
        BYTE m_nValue; // of every byte of that pixel
    } cases[] = {
        {16, 0.25, 39, 5, 101}, {16, 0.25, 20, 5, 10},  {18, 0.75, 5, 0, 109},  {18, 0.75, 5, 15, 200},
        {23, 0.25, 0, 3, 98},   {23, 0.25, 20, 3, 10},  {24, 0.75, 3, 0, 115},  {24, 0.75, 3, 15, 200},
        {20, 0.25, 20, 15, 34}, {20, 0.25, 0, 0, 10},   {21, 0.75, 20, 15, 176}, {21, 0.75, 0, 0, 200},
        {15, 0.25, 22, 2, 200}, {15, 0.25, 35, 15, 10}, {15, 0.25, 28, 6, 75},
    };
    for (const auto& c : cases) {
        const Picture out = Draw(c.m_nKind, c.m_dProgress, from, from, to);
        ASSERT_EQ(from.m_oPixels.size(), out.m_oPixels.size());
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_EQ(c.m_nValue, out.At(c.m_nX, c.m_nY)[channel])
                << FindTransition(c.m_nKind)->m_sName << " at p = " << c.m_dProgress << ", (" << c.m_nX << ", "
                << c.m_nY << ") channel " << channel;
    }
}

// A picture that tells where each pixel came from: blue the column, green the row, red
// which picture.
Picture CoordinatePicture(LONG width, LONG height, BYTE which)
{
    Picture picture{width, height, std::vector<BYTE>(4 * std::size_t(width) * height)};
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x) {
            BYTE* p = picture.At(x, y);
            p[0] = BYTE(x), p[1] = BYTE(y), p[2] = which, p[3] = 255;
        }
    return picture;
}

// The squeezes, the zoom and pixelize show whole pixels of the pictures: the squeezed
// picture's end pixels on the window's ends, the zoom growing to one flat colour halfway,
// blocks the colour of their middle pixel.
TEST_F(Transitions, SharpKindsShowWholePixelsFromWhereTheyShould)
{
    constexpr BYTE kFirst = 77, kSecond = 177;
    struct Case {
        const char* m_sKind;
        LONG m_nWidth, m_nHeight;
        double m_dProgress;
        LONG m_nX, m_nY;
        LONG m_nSourceX, m_nSourceY; // of the first picture, or -1: the second at (x, y)
    };
    const Case cases[] = {
        {"squeezev", 20, 12, 0.5, 5, 3, 0, 3},      {"squeezev", 20, 12, 0.5, 10, 3, 10, 3},
        {"squeezev", 20, 12, 0.5, 15, 3, 19, 3},    {"squeezev", 20, 12, 0.5, 4, 3, -1, -1},
        {"squeezev", 20, 12, 0.5, 16, 3, -1, -1},   {"squeezeh", 20, 12, 0.5, 7, 3, 7, 0},
        {"squeezeh", 20, 12, 0.5, 7, 6, 7, 6},      {"squeezeh", 20, 12, 0.5, 7, 9, 7, 11},
        {"squeezeh", 20, 12, 0.5, 7, 2, -1, -1},    {"squeezeh", 20, 12, 0.75, 7, 5, 7, 2},
        {"squeezeh", 20, 12, 0.75, 7, 7, 7, 9},     {"squeezeh", 20, 12, 0.75, 7, 8, -1, -1},
        {"zoomin", 20, 12, 0.25, 0, 0, 5, 3},       {"zoomin", 20, 12, 0.25, 19, 11, 14, 8},
        {"zoomin", 20, 12, 0.25, 10, 6, 10, 6},     {"zoomin", 20, 12, 0.5, 0, 0, 10, 6},
        {"zoomin", 20, 12, 0.5, 19, 11, 10, 6},     {"pixelize", 100, 60, 0.5, 0, 0, 1, 1},
        {"pixelize", 100, 60, 0.5, 3, 2, 4, 1},     {"pixelize", 100, 60, 0.5, 99, 59, 99, 58},
        {"pixelize", 100, 60, 0.25, 4, 4, 3, 3},    {"pixelize", 100, 60, 0.25, 50, 0, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_sKind << " at p = " << c.m_dProgress << ", (" << c.m_nX << ", "
                                        << c.m_nY << ")");
        const TransitionKind* kind = nullptr;
        for (const TransitionKind& k : TransitionCatalogue())
            if (std::string_view(k.m_sName) == c.m_sKind)
                kind = &k;
        ASSERT_TRUE(kind);
        const Picture from = CoordinatePicture(c.m_nWidth, c.m_nHeight, kFirst);
        const Picture to = CoordinatePicture(c.m_nWidth, c.m_nHeight, kSecond);
        const Picture out = Draw(kind->m_nNumber, c.m_dProgress, from, from, to);
        ASSERT_EQ(from.m_oPixels.size(), out.m_oPixels.size());
        const BYTE* pixel = out.At(c.m_nX, c.m_nY);
        const bool first = c.m_nSourceX >= 0;
        EXPECT_EQ(first ? c.m_nSourceX : c.m_nX, pixel[0]) << "column";
        EXPECT_EQ(first ? c.m_nSourceY : c.m_nY, pixel[1]) << "row";
        // pixelize mixes its two block pictures (alike here but for red) by p.
        const unsigned w = kind->m_nShape == TransitionShape::Pixelize ? unsigned(c.m_dProgress * 256 + 0.5) : 0;
        EXPECT_EQ(first ? (kFirst * (256 - w) + kSecond * w + 128) >> 8 : kSecond, pixel[2]) << "which picture";
    }
}

// hblur at p with both pictures alike: each pixel the mean of itself and the p x width
// pixels to its right that the row has. A row of 10s with one 200 at column 15 of 20.
TEST_F(Transitions, BlurLooksForwardAlongTheRow)
{
    Picture picture{20, 2, std::vector<BYTE>(160, 10)};
    for (LONG y = 0; y < 2; ++y)
        std::fill(picture.At(15, y), picture.At(15, y) + 4, BYTE(200));
    const struct {
        LONG m_nX;
        BYTE m_nValue;
    } expected[] = {{0, 10}, {4, 10}, {5, 27}, {9, 27}, {10, 29}, {11, 31}, {15, 48}, {16, 10}, {19, 10}};
    const Picture out = Draw(36, 0.5, picture, picture, picture);
    ASSERT_EQ(picture.m_oPixels.size(), out.m_oPixels.size());
    for (const auto& e : expected)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(e.m_nValue, out.At(e.m_nX, 1)[c]) << "column " << e.m_nX << " channel " << c;
}

// radial's hand covers the whole picture just before the end, so the last frames do not
// jump to the second picture; just after the start nothing is covered yet.
TEST_F(Transitions, RadialEndsWithoutAJump)
{
    const Picture from{40, 30, std::vector<BYTE>(4800, 10)}, to{40, 30, std::vector<BYTE>(4800, 200)};
    EXPECT_EQ(to, Draw(15, 0.999, from, from, to));
    EXPECT_EQ(from, Draw(15, 0.001, from, from, to));
}

// At p = 0.2 the fade to black has left the first picture behind: opaque black with the
// second picture's share p S(p / 0.8) = 1 / 32, a weight of 8.
TEST_F(Transitions, FadeBlackIsOpaqueBlackAtAFifthAndDissolvePicksWholePixels)
{
    std::mt19937 random(5);
    const Picture from = RandomPicture(40, 30, random), to = RandomPicture(40, 30, random);
    const Picture black = Draw(13, 0.2, from, from, to);
    ASSERT_EQ(to.m_oPixels.size(), black.m_oPixels.size());
    for (std::size_t i = 0; i < black.m_oPixels.size(); ++i)
        ASSERT_EQ(((i % 4 == 3 ? 255 : 0) * 248 + to.m_oPixels[i] * 8 + 128) >> 8, black.m_oPixels[i]) << "byte " << i;
    const Picture dissolved = Draw(26, 0.5, from, from, to);
    int second = 0;
    for (std::size_t i = 0; i < dissolved.m_oPixels.size(); i += 4) {
        const bool isFrom = std::equal(&dissolved.m_oPixels[i], &dissolved.m_oPixels[i] + 4, &from.m_oPixels[i]);
        const bool isTo = std::equal(&dissolved.m_oPixels[i], &dissolved.m_oPixels[i] + 4, &to.m_oPixels[i]);
        ASSERT_TRUE(isFrom || isTo) << "pixel " << i / 4;
        second += isTo && !isFrom;
    }
    EXPECT_NEAR(600, second, 80) << "about half of 1200 pixels";
}

// The distance fade: a pixel whose colours lie more than 255 (1 - p) apart takes the
// second picture whole from p = 1/4 on, the others fade evenly; before 1/4 the limit
// rises toward the largest distance, which no pixel passes at p = 0.
TEST_F(Transitions, DistanceTakesTheMostDifferentPixelsWholeFirst)
{
    struct Case {
        double m_dProgress;
        int m_nApart; // the red difference of the pixel
        bool m_bWhole;
    };
    const Case cases[] = {
        {0.5, 128, true},  {0.5, 127, false},  {0.75, 64, true}, {0.75, 63, false},
        {0.25, 192, true}, {0.25, 191, false}, {0.1, 245, false},
    };
    const Picture from{1, 1, {10, 10, 10, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "p = " << c.m_dProgress << ", " << c.m_nApart << " apart");
        const Picture to{1, 1, {10, 10, BYTE(10 + c.m_nApart), 200}};
        const unsigned w = c.m_bWhole ? 256 : unsigned(c.m_dProgress * 256 + 0.5);
        const Picture made = Draw(12, c.m_dProgress, from, from, to);
        ASSERT_EQ(4u, made.m_oPixels.size());
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_EQ((from.m_oPixels[channel] * (256 - w) + to.m_oPixels[channel] * w + 128) >> 8,
                      made.m_oPixels[channel])
                << "channel " << channel;
    }
}

TEST_F(Transitions, InputsOfOtherSizesArePlacedAtTheCornerAndClipped)
{
    std::mt19937 random(6);
    const Picture overlay = RandomPicture(5, 4, random);
    const Picture small = RandomPicture(3, 2, random), large = RandomPicture(7, 6, random);
    Picture padded{5, 4, std::vector<BYTE>(80, 0)}, clipped{5, 4, std::vector<BYTE>(80, 0)};
    for (LONG y = 0; y < 4; ++y)
        for (LONG x = 0; x < 5; ++x) {
            if (x < 3 && y < 2)
                std::copy_n(small.At(x, y), 4, padded.At(x, y));
            std::copy_n(large.At(x, y), 4, clipped.At(x, y));
        }
    EXPECT_EQ(padded, Draw(1, 0, overlay, small, large));
    EXPECT_EQ(clipped, DrawLoaded(1, overlay, small, large));
    EXPECT_EQ(padded, DrawLoaded(1, overlay, large, small)) << "the padding of the input's copy, which a larger input "
                                                               "filled a frame before, is transparent again";
    EXPECT_EQ(clipped, DrawLoaded(0, overlay, large, small));
}

TEST_F(Transitions, RowOrderOfTheInputsDoesNotChangeThePicture)
{
    std::mt19937 random(7);
    const Picture overlay = RandomPicture(13, 7, random);
    const Picture from = RandomPicture(13, 7, random), to = RandomPicture(13, 7, random);
    for (const TransitionKind& kind : TransitionCatalogue()) {
        if (kind.m_nShape == TransitionShape::None)
            continue;
        const Picture topDown = Draw(kind.m_nNumber, 0.4, overlay, from, to);
        EXPECT_EQ(topDown, DrawLoaded(0.4, overlay, from, to, CSP_BGRA | CSP_VFLIP, CSP_BGRA)) << kind.m_sName;
        EXPECT_EQ(topDown, DrawLoaded(0.4, overlay, from, to, CSP_BGRA, CSP_BGRA | CSP_VFLIP)) << kind.m_sName;
    }
}

TEST_F(Transitions, ProgressIsTheEffectTimeOverTheLengthHeldToZeroAndOne)
{
    std::mt19937 random(8);
    const Picture overlay = RandomPicture(4, 4, random);
    const Picture from = RandomPicture(4, 4, random), to = RandomPicture(4, 4, random);
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double m_dDuration, m_dTime;
        bool m_bSecond;
    };
    const Case cases[] = {
        {0, 0, true},     {0, -5, true},     {-3, 0, true},    {-0.5, 100, true}, {2, nan, false},
        {2, inf, true},   {2, -inf, false},  {2, 1e300, true}, {2, -1e300, false}, {1e300, 5, false},
        {1e300, inf, true}, {2, 2, true},    {2, 1e-9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Time " << c.m_dDuration << ", effect time " << c.m_dTime);
        EXPECT_EQ(c.m_bSecond ? to : from, Draw(2, c.m_dTime, overlay, from, to, CSP_BGRA, CSP_BGRA, c.m_dDuration));
    }
}

TEST_F(Transitions, OutputHasTheOverlaySizeAndAspect)
{
    std::mt19937 random(9);
    ComPtr<IVideoFrame> overlay = FrameOf(RandomPicture(6, 3, random), CSP_BGRA | CSP_VFLIP);
    ComPtr<IVideoFrame> from = FrameOf(RandomPicture(6, 3, random), CSP_BGRA);
    ASSERT_TRUE(overlay && from);
    ASSERT_HR(S_OK, overlay->SetAspectRatioX(16));
    ASSERT_HR(S_OK, overlay->SetAspectRatioY(9));
    ASSERT_TRUE(Load(m_pEffects.Get(), ComposeText(2, 20)));
    ASSERT_HR(S_OK, SetInput(m_pEffects.Get(), 0, overlay.Get()));
    ASSERT_HR(S_OK, SetInput(m_pEffects.Get(), 1, from.Get()));
    ASSERT_HR(S_OK, SetInput(m_pEffects.Get(), 2, from.Get()));
    ComPtr<IVideoFrame> output = ProcessAndFetch(m_pEffects.Get());
    ASSERT_TRUE(output);
    LONG value = 0;
    EXPECT_HR(S_OK, output->GetWidth(&value));
    EXPECT_EQ(6, value);
    EXPECT_HR(S_OK, output->GetHeight(&value));
    EXPECT_EQ(3, value);
    EXPECT_HR(S_OK, output->GetAspectRatioX(&value));
    EXPECT_EQ(16, value);
    EXPECT_HR(S_OK, output->GetAspectRatioY(&value));
    EXPECT_EQ(9, value);
    EXPECT_NE(overlay.Get(), output.Get());
}

TEST_F(Transitions, EffectZeroHandsBackTheOverlayFrameItself)
{
    std::mt19937 random(10);
    ComPtr<IVideoFrame> overlay = FrameOf(RandomPicture(3, 3, random), CSP_BGRA);
    ASSERT_TRUE(overlay && Load(m_pEffects.Get(), ComposeText(2, 0)));
    ASSERT_HR(S_OK, SetInput(m_pEffects.Get(), 0, overlay.Get()));
    ComPtr<IVideoFrame> output = ProcessAndFetch(m_pEffects.Get());
    EXPECT_EQ(overlay.Query<IUnknown>().Get(), output.Query<IUnknown>().Get());
}

} // namespace
