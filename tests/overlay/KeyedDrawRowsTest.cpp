// The row functions of the one-pass bgra draw: every form against the plain one, byte for
// byte, over runs of many lengths at every misalignment of the target, guard bytes
// included; and the plain form against the separate stages it replaces (the key's row
// kernel and the level over a copy of the window, then the GDI+ layer's nearest kernel).
// The key and its kernel come from the real effects processor.
//
// Platform difference: these functions exist only where the draw is our own GDI+ layer
// (not on Windows), so on Windows the file holds no test.
#if defined(ORBEL_FUSED_DRAW)

#include "KeyCases.h"
#include "VideoOverlayProbe.h"
#include "effects/KeyedDrawRows.h"

#include <orbel/MediaLibrary.h>

#include <cstring>
#include <random>

namespace {

using namespace KeyCases;
using OrbelGdiplus::TransformedRow;

constexpr std::size_t kGuard = 64;
constexpr unsigned char kGuardByte = 0x5A;

class KeyedDrawRowsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(OrbelMediaRegisterClasses(), S_OK); }
    void TearDown() override { EXPECT_EQ(OrbelMediaRevokeClasses(), S_OK); }

    static OverlayAlpha AlphaOf(const KeyCase& c, bool keyed) { return PreparedAlphaOf(c, keyed); }
};

// Pixels near the key's colour and anywhere, with alphas opaque, transparent or any.
std::vector<std::uint32_t> Pixels(std::mt19937& random, std::size_t n, std::int32_t color)
{
    std::vector<std::uint32_t> pixels(n);
    for (std::uint32_t& p : pixels)
        p = KeyTestPixel(random, color);
    return pixels;
}

// A run of count pixels sampling inside a width x height window, from a random start
// to a random end.
TransformedRow RandomRun(std::mt19937& random, const std::vector<std::uint32_t>& window, std::size_t width,
                         std::size_t height, std::size_t count)
{
    const auto position = [&](std::size_t size) { return static_cast<std::int64_t>(random() % (size * 65536)); };
    const std::int64_t x0 = position(width), x1 = position(width), y0 = position(height), y1 = position(height);
    const auto steps = static_cast<std::int64_t>(count > 1 ? count - 1 : 1);
    return {window.data(), width, height, width, static_cast<std::uint64_t>(x0), static_cast<std::uint64_t>(y0),
            (x1 - x0) / steps, (y1 - y0) / steps, nullptr, count};
}

// The target bytes, guards around them, after fn drew a run onto them at a misalignment.
template <class Draw>
std::vector<unsigned char> Drawn(const std::vector<std::uint32_t>& target, std::size_t shift, Draw draw)
{
    std::vector<unsigned char> bytes(4 * target.size() + 2 * kGuard + shift, kGuardByte);
    std::memcpy(bytes.data() + kGuard + shift, target.data(), 4 * target.size());
    draw(bytes.data() + kGuard + shift);
    return bytes;
}

// The bytes of the plain resampled form, each other form this build and processor have
// expected to give the same; with(form) draws the case's run with a form.
template <class With>
std::vector<unsigned char> ExpectEveryResampledFormGivesThePlainBytes(const With& with)
{
    const std::vector<unsigned char> plain = with(KeyedNearestRowPlain);
    EXPECT_EQ(with(KeyedNearestRowChunked), plain);
    EXPECT_EQ(with(KeyedNearestRowFastest()), plain);
#if defined(ORBEL_KEYED_DRAW_AVX2)
    if (__builtin_cpu_supports("avx2")) {
        EXPECT_EQ(with(KeyedNearestRowAvx2), plain);
    }
#endif
#if defined(ORBEL_KEYED_DRAW_AVX512)
    if (KeyedDrawAvx512Supported()) {
        EXPECT_EQ(with(KeyedNearestRowAvx512), plain);
    }
#endif
    return plain;
}

TEST_F(KeyedDrawRowsTest, EveryResampledFormGivesThePlainBytesAndTheSeparateStagesBytes)
{
    const OrbelGdiplus::DrawKernels& kernels = OrbelGdiplus::ChosenDrawKernels();
    std::uint32_t seed = 1;
    for (const KeyCase& c : kKeys)
        for (const bool keyed : {true, false}) {
            OverlayAlpha alpha = AlphaOf(c, keyed);
            alpha.m_pKernels = &kernels;
            for (const std::size_t count : kCounts)
                for (std::size_t shift = 0; shift < 4; ++shift, ++seed) {
                    SCOPED_TRACE(testing::Message() << "seed " << seed << ", count " << count << ", shift " << shift
                                                    << ", threshold " << c.nThreshold << ", keyed " << keyed);
                    std::mt19937 random(seed);
                    const std::size_t width = 1 + random() % 50, height = 1 + random() % 50;
                    const std::vector<std::uint32_t> window = Pixels(random, width * height, c.nColor);
                    const std::vector<std::uint32_t> target = Pixels(random, count, c.nColor);
                    TransformedRow run = RandomRun(random, window, width, height, count);
                    const auto with = [&](auto form) {
                        return Drawn(target, shift, [&](unsigned char* to) {
                            run.pTarget = to;
                            form(run, &alpha);
                        });
                    };
                    const std::vector<unsigned char> plain = ExpectEveryResampledFormGivesThePlainBytes(with);
                    // The separate stages: the window keyed and capped as a copy, then drawn.
                    std::vector<std::uint32_t> keyedWindow = window;
                    auto* bytes = reinterpret_cast<BYTE*>(keyedWindow.data());
                    if (keyed)
                        alpha.m_pKeyRow(alpha.m_oKey, {bytes, 4 * window.size()}, {bytes, 4 * window.size()});
                    for (std::uint32_t& p : keyedWindow)
                        p = std::min(p >> 24, std::uint32_t{c.nLevel}) << 24 | (p & 0xFFFFFF);
                    TransformedRow stagesRun = run;
                    stagesRun.pWindow = keyedWindow.data();
                    EXPECT_EQ(Drawn(target, shift,
                                    [&](unsigned char* to) {
                                        stagesRun.pTarget = to;
                                        OrbelGdiplus::NearestRowPlain(stagesRun);
                                    }),
                              plain);
                }
        }
}

// Opaque targets, as video frames are, under windows whose pixels come in runs of one
// kind (near the key, opaque, transparent, any): the steps that find every target opaque
// or every sample of one kind take their short ways, and must still give the plain bytes.
TEST_F(KeyedDrawRowsTest, EveryResampledFormGivesThePlainBytesOverOpaqueTargetsAndRunsOfOneKind)
{
    std::uint32_t seed = 5000;
    for (const KeyCase& c : kKeys)
        for (const bool keyed : {true, false}) {
            OverlayAlpha alpha = AlphaOf(c, keyed);
            alpha.m_pKernels = &OrbelGdiplus::ChosenDrawKernels();
            for (const std::size_t count : kCounts)
                for (std::size_t shift = 0; shift < 4; ++shift, ++seed) {
                    SCOPED_TRACE(testing::Message() << "seed " << seed << ", count " << count << ", shift " << shift
                                                    << ", threshold " << c.nThreshold << ", keyed " << keyed);
                    std::mt19937 random(seed);
                    const std::size_t width = 8 + random() % 60, height = 1 + random() % 40;
                    std::vector<std::uint32_t> window = Pixels(random, width * height, c.nColor);
                    for (std::size_t at = 0; at < window.size();) {
                        const std::size_t run = std::min<std::size_t>(1 + random() % 40, window.size() - at);
                        const std::uint32_t kind = random() % 4;
                        for (std::size_t i = at; i < at + run; ++i)
                            window[i] = kind == 0 ? window[at] : kind == 1 ? window[i] | 0xFF000000u
                                                            : kind == 2 ? window[i] & 0x00FFFFFFu : window[i];
                        at += run;
                    }
                    std::vector<std::uint32_t> target = Pixels(random, count, c.nColor);
                    for (std::uint32_t& p : target)
                        p |= 0xFF000000u;
                    TransformedRow run = RandomRun(random, window, width, height, count);
                    const auto with = [&](auto form) {
                        return Drawn(target, shift, [&](unsigned char* to) {
                            run.pTarget = to;
                            form(run, &alpha);
                        });
                    };
                    ExpectEveryResampledFormGivesThePlainBytes(with);
                }
        }
}

TEST_F(KeyedDrawRowsTest, TranslatedFormsGiveThePlainBytesAndTheSeparateStagesBytes)
{
    std::uint32_t seed = 1000;
    for (const KeyCase& c : kKeys) {
        OverlayAlpha alpha = AlphaOf(c, true);
        alpha.m_pKernels = &OrbelGdiplus::ChosenDrawKernels();
        for (const std::size_t count : kCounts)
            for (std::size_t shift = 0; shift < 4; ++shift, ++seed) {
                SCOPED_TRACE(testing::Message() << "seed " << seed << ", count " << count << ", shift " << shift);
                std::mt19937 random(seed);
                const std::vector<std::uint32_t> source = Pixels(random, count, c.nColor);
                const std::vector<std::uint32_t> target = Pixels(random, count, c.nColor);
                const auto from = reinterpret_cast<const unsigned char*>(source.data());
                const std::vector<unsigned char> plain =
                    Drawn(target, shift, [&](unsigned char* to) { KeyedCopyOverRowPlain(from, to, count, &alpha); });
                EXPECT_EQ(Drawn(target, shift,
                                [&](unsigned char* to) { KeyedCopyOverRowChunked(from, to, count, &alpha); }),
                          plain);
                std::vector<std::uint32_t> keyed(count);
                for (std::size_t i = 0; i < count; ++i)
                    keyed[i] = OverlayAlphaPixel(source[i], alpha);
                EXPECT_EQ(Drawn(target, shift,
                                [&](unsigned char* to) {
                                    OrbelGdiplus::PlainDrawKernels().pCopyOverRow(
                                        reinterpret_cast<const unsigned char*>(keyed.data()), to, count);
                                }),
                          plain);
            }
    }
}

TEST_F(KeyedDrawRowsTest, PixelAlphaIsTheKeyRowsAlphaCapped)
{
    std::mt19937 random(7);
    for (const KeyCase& c : kKeys) {
        SCOPED_TRACE(c.nThreshold);
        const OverlayAlpha alpha = AlphaOf(c, true);
        std::vector<std::uint32_t> pixels = Pixels(random, 4096, c.nColor);
        std::vector<std::uint32_t> keyed(pixels.size());
        alpha.m_pKeyRow(alpha.m_oKey, {reinterpret_cast<const BYTE*>(pixels.data()), 4 * pixels.size()},
                        {reinterpret_cast<BYTE*>(keyed.data()), 4 * keyed.size()});
        std::size_t mismatches = 0, transparent = 0, between = 0;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const std::uint32_t expected = std::min(keyed[i] >> 24, std::uint32_t{c.nLevel}) << 24 | (pixels[i] & 0xFFFFFF);
            const std::uint32_t got = OverlayAlphaPixel(pixels[i], alpha);
            mismatches += got != expected;
            transparent += (got >> 24) == 0;
            between += (got >> 24) != 0 && (got >> 24) != 255;
        }
        EXPECT_EQ(mismatches, 0u);
        if (c.nLevel != 0) {
            EXPECT_GT(transparent + between, 0u) << "the case keys or caps something";
        }
    }
}

} // namespace

#endif
