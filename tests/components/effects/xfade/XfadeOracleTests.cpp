// Kinds 1 ... 46 against the installed ffmpeg's xfade transitions of the same names: the
// same two pictures at progress 0.25, 0.5 and 0.75, compared by RGB PSNR, the dissolve by
// where and how many pixels each picture gives. The figures are printed as a table.
#include "PictureMeasures.h"
#include "XfadeOracle.h"

#include "effects/TransitionCatalogue.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace {

constexpr LONG kWidth = 320, kHeight = 240;
constexpr int32_t kLastXfadeKind = 46;
constexpr double kMinimumPsnr = 30;

class XfadeComparison : public EffectsFixture {
protected:
    // Our transition `number` of length 1 from first to second at that progress.
    Picture Ours(int32_t number, double progress, const Picture& first, const Picture& second)
    {
        EXPECT_TRUE(Load(m_pEffects.Get(), ComposeText(1, number))) << "effect " << number;
        const ComPtr<IVideoFrame> frames[3] = {FrameOf(first, CSP_BGRA), FrameOf(first, CSP_BGRA),
                                               FrameOf(second, CSP_BGRA)};
        for (LONG input = 0; input < 3; ++input)
            EXPECT_HR(S_OK, SetInput(m_pEffects.Get(), input, frames[input].Get()));
        EXPECT_HR(S_OK, m_pEffects->SetEffectTime(progress));
        const ComPtr<IVideoFrame> output = ProcessAndFetch(m_pEffects.Get());
        return output ? PictureOf(output.Get()) : Picture{};
    }

};

bool IsRandom(const TransitionKind& kind) { return kind.m_nShape == TransitionShape::Dissolve; }

Picture Plain(BYTE level) { return {kWidth, kHeight, std::vector<BYTE>(4 * std::size_t(kWidth) * kHeight, level)}; }

// A black to white fade gives xfade's own mix factor: the frames taken sit at the progress
// values named, each within a level of 255 p.
TEST_F(XfadeComparison, OracleFramesSitAtTheProgressValuesTaken)
{
    const CXfadeOracle oracle(Plain(0), Plain(255));
    std::string why;
    const std::vector<Picture> frames = oracle.Frames("fade", &why);
    ASSERT_EQ(std::size(kOracleProgress), frames.size()) << why;
    for (std::size_t i = 0; i < frames.size(); ++i)
        for (std::size_t b = 0; b < frames[i].m_oPixels.size(); b += 4)
            ASSERT_NEAR(255 * kOracleProgress[i], frames[i].m_oPixels[b], 1) << "p = " << kOracleProgress[i];
}

TEST_F(XfadeComparison, EveryKindLooksAsXfadesKindOfItsName)
{
    const Picture first = OracleFirstPicture(kWidth, kHeight), second = OracleSecondPicture(kWidth, kHeight);
    const CXfadeOracle oracle(first, second);
    std::string table = "RGB PSNR (dB) against xfade:\n  kind name          p=0.25  p=0.50  p=0.75\n";
    for (const TransitionKind& kind : TransitionCatalogue()) {
        if (kind.m_nNumber < 1 || kind.m_nNumber > kLastXfadeKind || IsRandom(kind))
            continue;
        std::string why;
        const std::vector<Picture> theirs = oracle.Frames(kind.m_sName, &why);
        ASSERT_EQ(std::size(kOracleProgress), theirs.size()) << kind.m_sName << ": " << why;
        char row[120];
        std::snprintf(row, sizeof row, "  %4d %-12s", kind.m_nNumber, kind.m_sName);
        table += row;
        for (std::size_t i = 0; i < theirs.size(); ++i) {
            const double psnr = RgbPsnr(theirs[i], Ours(kind.m_nNumber, kOracleProgress[i], first, second));
            std::snprintf(row, sizeof row, " %7.2f", psnr);
            table += row;
            EXPECT_GE(psnr, kMinimumPsnr) << kind.m_sName << " at p = " << kOracleProgress[i];
        }
        table += "\n";
    }
    std::fputs(table.c_str(), stdout);
}

// Both dissolves take every pixel from one picture or the other: the same share of the
// second within 0.02, spread alike over the picture (each of 4 x 4 tiles within 0.05 of
// xfade's) and as finely (the share of pixels whose right neighbour comes from the same
// picture within 0.05).
TEST_F(XfadeComparison, DissolveTakesPixelsInXfadesSharesAndSpread)
{
    const Picture first = OracleFirstPicture(kWidth, kHeight), second = OracleSecondPicture(kWidth, kHeight);
    const CXfadeOracle oracle(first, second);
    for (const TransitionKind& kind : TransitionCatalogue()) {
        if (kind.m_nNumber < 1 || kind.m_nNumber > kLastXfadeKind || !IsRandom(kind))
            continue;
        std::string why;
        const std::vector<Picture> theirs = oracle.Frames(kind.m_sName, &why);
        ASSERT_EQ(std::size(kOracleProgress), theirs.size()) << kind.m_sName << ": " << why;
        for (std::size_t i = 0; i < theirs.size(); ++i) {
            const PixelSources expected = SourcesOf(theirs[i], first, second, 4);
            const PixelSources made = SourcesOf(Ours(kind.m_nNumber, kOracleProgress[i], first, second), first, second, 4);
            std::printf("  %4d %-12s p=%.2f second's share %.4f (xfade %.4f), neighbours alike %.4f (xfade %.4f)\n",
                        kind.m_nNumber, kind.m_sName, kOracleProgress[i], made.m_dSecond, expected.m_dSecond,
                        made.m_dNeighboursAlike, expected.m_dNeighboursAlike);
            EXPECT_NEAR(expected.m_dSecond, made.m_dSecond, 0.02) << kind.m_sName << " at p = " << kOracleProgress[i];
            EXPECT_NEAR(expected.m_dNeighboursAlike, made.m_dNeighboursAlike, 0.05) << kind.m_sName;
            for (std::size_t t = 0; t < expected.m_oTileSeconds.size(); ++t)
                EXPECT_NEAR(expected.m_oTileSeconds[t], made.m_oTileSeconds[t], 0.05)
                    << kind.m_sName << " at p = " << kOracleProgress[i] << ", tile " << t;
        }
    }
}

} // namespace
