// The chroma keys and pixels that the tests of the one-pass draws' row functions share:
// a table of keys with levels, the key of the real processor loaded with one of them, and
// pixels near a key's colour or anywhere. Only where the draws are our own GDI+ layer.
#pragma once

#if defined(ORBEL_FUSED_DRAW)

#include "VideoOverlayProbe.h"
#include "effects/KeyedDrawRows.h"

#include <cstdint>
#include <random>
#include <string>

namespace KeyCases {

struct KeyCase {
    std::int32_t nColor;
    std::int32_t nThreshold;
    bool bComposeAlpha;
    BYTE nLevel;
};

inline constexpr KeyCase kKeys[] = {
    {0x00FF00, 40, true, 128}, {0x00FF00, 40, false, 255}, {0x123456, 0, true, 255},  {0xFF00FF, 200, true, 1},
    {0x000000, 255, true, 200}, {0xFFFFFF, 10, false, 0},  {0x808080, 90, false, 64}, {0x0000FF, 300, true, 255},
};

inline constexpr std::size_t kCounts[] = {1, 2, 7, 8, 9, 15, 16, 17, 63, 255, 256, 257, 600};

// The key of a processor loaded with the case, its kernel the processor's, and the case's
// level; unkeyed, the level alone. The media classes must be registered. pKeep, when
// given, keeps the processor alive.
inline OverlayAlpha PreparedAlphaOf(const KeyCase& c, bool keyed, ComPtr<IImageEffects>* pKeep = nullptr)
{
    OverlayAlpha alpha;
    alpha.m_nLevel = c.nLevel;
    if (!keyed)
        return alpha;
    ComPtr<IImageEffects> effects;
    EXPECT_EQ(CoCreateInstance(CLSID_CImageEffects, nullptr, CLSCTX_ALL, IID_IImageEffects, effects.PutVoid()), S_OK);
    const std::string text = "<ImageTransform-EffectChromoKeyLevel color=\"" + std::to_string(c.nColor) +
                             "\" threshold=\"" + std::to_string(c.nThreshold) + "\" composealpha=\"" +
                             (c.bComposeAlpha ? "1" : "0") + "\" ></ImageTransform-EffectChromoKeyLevel>";
    VARIANT_BOOL accepted = VARIANT_FALSE;
    effects->LoadEffect(Document(text).Get(), &accepted);
    EXPECT_EQ(accepted, VARIANT_TRUE);
    const ComPtr<IPreparedChromaKey> prepared = effects.Query<IPreparedChromaKey>();
    EXPECT_TRUE(prepared);
    if (prepared) {
        EXPECT_EQ(prepared->GetPreparedKey(&alpha.m_oKey, sizeof(ChromaKey), &alpha.m_pKeyRow), S_OK);
    }
    if (pKeep)
        *pKeep = effects;
    return alpha;
}

// A pixel (alpha in the top byte) near the key's colour or anywhere, its alpha opaque,
// transparent or any.
inline std::uint32_t KeyTestPixel(std::mt19937& random, std::int32_t color)
{
    const std::uint32_t near = ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
    const std::uint32_t colour = random() % 2 ? (near ^ (random() & 0x0F0F0F)) : (random() & 0xFFFFFF);
    const std::uint32_t a = random() % 3 == 0 ? 255 : random() % 3 == 0 ? 0 : random() & 0xFF;
    return colour | (a << 24);
}

} // namespace KeyCases

#endif
