// The window rows of ordinary mode's one-pass preparation: every form against the plain
// one, byte for byte, over rows of many lengths at every misalignment of the source,
// guard words around the window included; and the plain form against the separate
// stages it replaces (the key's row kernel and the level over a copy of the row, then the
// GDI+ layer's premultiplication). The key and its kernel come from the real processor.
//
// Platform difference: these functions exist only where the draw is our own GDI+ layer
// (not on Windows), so on Windows the file holds no test.
#if defined(ORBEL_FUSED_DRAW)

#include "KeyCases.h"
#include "VideoOverlayProbe.h"
#include "effects/KeyedPremultiplyRow.h"

#include <orbel/MediaLibrary.h>

#include <cstring>
#include <random>

namespace {

using namespace KeyCases;

constexpr std::size_t kGuard = 16;
constexpr std::uint32_t kGuardWord = 0x5A5A5A5Au;

class KeyedPremultiplyRowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(OrbelMediaRegisterClasses(), S_OK); }
    void TearDown() override { EXPECT_EQ(OrbelMediaRevokeClasses(), S_OK); }

    // The processor is kept alive by the fixture.
    OverlayAlpha AlphaOf(const KeyCase& c, bool keyed) { return PreparedAlphaOf(c, keyed, &m_pEffects); }

    ComPtr<IImageEffects> m_pEffects;
};

// Pixels near the key's colour and anywhere, with alphas opaque, transparent or any.
std::vector<unsigned char> Pixels(std::mt19937& random, std::size_t n, std::int32_t color)
{
    std::vector<unsigned char> bytes(4 * n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t p = KeyTestPixel(random, color);
        std::memcpy(bytes.data() + 4 * i, &p, 4);
    }
    return bytes;
}

// The window words, guards around them, after form filled count of them from the source
// bytes placed at a misalignment of shift bytes.
template <class Form>
std::vector<std::uint32_t> Filled(const std::vector<unsigned char>& source, std::size_t shift, Form form)
{
    const std::size_t count = source.size() / 4;
    std::vector<unsigned char> from(source.size() + shift);
    std::memcpy(from.data() + shift, source.data(), source.size());
    std::vector<std::uint32_t> window(count + 2 * kGuard, kGuardWord);
    form(from.data() + shift, window.data() + kGuard, count);
    return window;
}

TEST_F(KeyedPremultiplyRowTest, EveryFormGivesThePlainBytesAndTheSeparateStagesBytes)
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
                    const std::vector<unsigned char> source = Pixels(random, count, c.nColor);
                    const auto with = [&](KeyedPremultiplyRowFunction form) {
                        return Filled(source, shift, [&](const unsigned char* from, std::uint32_t* to, std::size_t n) {
                            form(from, to, n, &alpha);
                        });
                    };
                    const std::vector<std::uint32_t> plain = with(KeyedPremultiplyRowPlain);
                    EXPECT_EQ(with(KeyedPremultiplyRowChunked), plain);
                    EXPECT_EQ(with(KeyedPremultiplyRowFastest()), plain);
#if defined(ORBEL_KEYED_DRAW_AVX2)
                    if (__builtin_cpu_supports("avx2")) {
                        EXPECT_EQ(with(KeyedPremultiplyRowAvx2), plain);
                    }
#endif
#if defined(ORBEL_KEYED_DRAW_AVX512)
                    if (KeyedDrawAvx512Supported()) {
                        EXPECT_EQ(with(KeyedPremultiplyRowAvx512), plain);
                    }
#endif
                    // The separate stages: the row keyed and capped as a copy, then premultiplied.
                    std::vector<unsigned char> stages = source;
                    if (keyed)
                        alpha.m_pKeyRow(alpha.m_oKey, {stages.data(), stages.size()}, {stages.data(), stages.size()});
                    for (std::size_t i = 3; i < stages.size(); i += 4)
                        stages[i] = std::min(stages[i], c.nLevel);
                    EXPECT_EQ(Filled(stages, shift,
                                     [&](const unsigned char* from, std::uint32_t* to, std::size_t n) {
                                         OrbelGdiplus::PremultiplyRowPlain(from, to, n);
                                     }),
                              plain);
                }
        }
}

// Rows in runs of pixels far from the key's colour (steps without a lane in the key's
// band, which finish at once) and of pixels near it or anywhere, longer than the forms'
// chunks: every form still gives the plain bytes.
TEST_F(KeyedPremultiplyRowTest, RowsInRunsFarFromAndNearTheKeyGiveThePlainBytes)
{
    const OrbelGdiplus::DrawKernels& kernels = OrbelGdiplus::ChosenDrawKernels();
    const std::size_t counts[] = {31, 1023, 1024, 1025, 2100, 4099};
    std::uint32_t seed = 500;
    for (const KeyCase& c : kKeys) {
        OverlayAlpha alpha = AlphaOf(c, true);
        alpha.m_pKernels = &kernels;
        const std::uint32_t near = ((c.nColor & 0xFF) << 16) | (c.nColor & 0xFF00) | ((c.nColor >> 16) & 0xFF);
        for (const std::size_t count : counts) {
            ++seed;
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", count " << count << ", threshold "
                                            << c.nThreshold);
            std::mt19937 random(seed);
            std::vector<unsigned char> source(4 * count);
            for (std::size_t at = 0; at < count;) {
                const std::size_t run = std::min<std::size_t>(1 + random() % 70, count - at);
                const bool far = random() % 2 == 0;
                for (std::size_t i = at; i < at + run; ++i) {
                    // Far: the key's colour with its top bits turned over in every channel.
                    const std::uint32_t p = far ? (KeyTestPixel(random, c.nColor) & 0xFF000000u) |
                                                      ((near ^ 0x808080u) & 0xE0E0E0u) | (random() & 0x1F1F1Fu)
                                                : KeyTestPixel(random, c.nColor);
                    std::memcpy(source.data() + 4 * i, &p, 4);
                }
                at += run;
            }
            const auto with = [&](KeyedPremultiplyRowFunction form) {
                return Filled(source, seed % 4, [&](const unsigned char* from, std::uint32_t* to, std::size_t n) {
                    form(from, to, n, &alpha);
                });
            };
            const std::vector<std::uint32_t> plain = with(KeyedPremultiplyRowPlain);
            EXPECT_EQ(with(KeyedPremultiplyRowChunked), plain);
            EXPECT_EQ(with(KeyedPremultiplyRowFastest()), plain);
#if defined(ORBEL_KEYED_DRAW_AVX2)
            if (__builtin_cpu_supports("avx2")) {
                EXPECT_EQ(with(KeyedPremultiplyRowAvx2), plain);
            }
#endif
#if defined(ORBEL_KEYED_DRAW_AVX512)
            if (KeyedDrawAvx512Supported()) {
                EXPECT_EQ(with(KeyedPremultiplyRowAvx512), plain);
            }
#endif
        }
    }
}

} // namespace

#endif
