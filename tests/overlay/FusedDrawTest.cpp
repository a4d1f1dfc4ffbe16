// The bgra mode's one-pass draw against the separate stages (key into a mask, mask and
// level onto a copy of the overlay, nearest draw), byte for byte, with the real media
// components: seeded cases of sizes, odd centres, angles, keys, thresholds, alpha levels,
// destination alphas, both destination row orders, scales and transitions at any time; the CRC of each case's destination
// is folded into one committed constant.
//
// ORBEL_FUSED_CASES=n runs n cases; ORBEL_FUSED_CASE=k replays case k alone and prints it.
//
// Platform difference: on Windows the draw is the system's GDI+, which the one pass does
// not reproduce, so there it never applies: both objects take the separate stages, the
// test checks that it did not apply, and the folded CRC (the system's draw) is printed,
// not compared.
#include "VideoOverlayProbe.h"
#include "effects/FusedDrawSwitch.h"
#include "support/RealFrames.h"

#include <orbel/MediaLibrary.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

constexpr std::uint32_t kDefaultCases = 1500;
// The folded CRC of the first kDefaultCases cases on our own GDI+ layer.
constexpr std::uint32_t kFoldedLinux = 0x3AB30D5Bu;

std::uint32_t EnvNumber(const char* name, std::uint32_t otherwise)
{
    const char* text = std::getenv(name);
    return text && *text ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10)) : otherwise;
}

std::uint32_t Crc32(const void* data, std::size_t n, std::uint32_t crc = 0)
{
    const auto* p = static_cast<const unsigned char*>(data);
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Raw draws of the engine only: its distributions are the same on every platform.
class CCaseRandom {
public:
    explicit CCaseRandom(std::uint32_t seed) : m_oEngine(seed) {}
    std::uint32_t Below(std::uint32_t n) { return m_oEngine() % n; }
    std::int32_t Between(std::int32_t lo, std::int32_t hi) { return lo + static_cast<std::int32_t>(Below(hi - lo + 1)); }
    BYTE Byte() { return static_cast<BYTE>(m_oEngine()); }
    double Unit() { return m_oEngine() / 4294967296.0; }

private:
    std::mt19937 m_oEngine;
};

struct FusedCase {
    LONG nWidth, nHeight, nCode;
    LONG nOverlayWidth, nOverlayHeight, nOverlayCode;
    std::vector<BYTE> oDestination, oOverlay;
    std::string sDocument;
    double dTime;
    bool bRestaged; // a scale or a transition: the rotation stage may draw a frame of theirs
};

std::string Number(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

double Coordinate(CCaseRandom& random, LONG size)
{
    static constexpr double kFractions[] = {0.0, 0.5, 0.25, 0.49999, 0.75, 0.999};
    const double whole = random.Between(-12, static_cast<std::int32_t>(size) + 12);
    return whole + (random.Below(3) == 0 ? random.Unit() : kFractions[random.Below(std::size(kFractions))]);
}

double Angle(CCaseRandom& random)
{
    static constexpr double kAngles[] = {0, 90, 180, 270, -90, 30, 45, 0.001, 359.999, 1e-9};
    return random.Below(3) == 0 ? random.Unit() * 720 - 360 : kAngles[random.Below(std::size(kAngles))];
}

// Pixels of a few colours, one of them the key's, with alphas opaque or any.
std::vector<BYTE> Picture(CCaseRandom& random, LONG w, LONG h, const BYTE key[3], bool anyAlpha)
{
    std::vector<BYTE> pixels(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        const bool keyed = random.Below(3) == 0;
        for (int c = 0; c < 3; ++c)
            pixels[i + c] = keyed ? static_cast<BYTE>(key[c] + random.Between(-20, 20)) : random.Byte();
        pixels[i + 3] = anyAlpha ? random.Byte() : BYTE{255};
    }
    return pixels;
}

FusedCase RandomCase(std::uint32_t k)
{
    CCaseRandom random(k);
    FusedCase c;
    c.nWidth = random.Between(1, 80);
    c.nHeight = random.Between(1, 80);
    c.nCode = random.Below(4) == 0 ? (CSP_BGRA | CSP_VFLIP) : CSP_BGRA;
    c.nOverlayWidth = random.Between(1, 40);
    c.nOverlayHeight = random.Between(1, 40);
    c.nOverlayCode = random.Below(8) == 0 ? (CSP_BGRA | CSP_VFLIP) : CSP_BGRA;
    const BYTE key[3] = {random.Byte(), random.Byte(), random.Byte()};
    c.oDestination = Picture(random, c.nWidth, c.nHeight, key, random.Below(2) == 0);
    c.oOverlay = Picture(random, c.nOverlayWidth, c.nOverlayHeight, key, random.Below(2) == 0);

    // Each draw in its own statement: the operands of + are evaluated in no fixed order.
    const double centerX = Coordinate(random, c.nWidth);
    const double centerY = Coordinate(random, c.nHeight);
    std::string document = "<bgra centerx='" + Number(centerX) + "' centery='" + Number(centerY) + "'";
    static constexpr const char* kLevels[] = {nullptr, "255", "128", "0", "256", "511", "1", "254"};
    const std::uint32_t level = random.Below(std::size(kLevels) + 1);
    if (level == std::size(kLevels))
        document += " AlphaTransparency='" + std::to_string(random.Between(-10, 300)) + "'";
    else if (kLevels[level])
        document += std::string(" AlphaTransparency='") + kLevels[level] + "'";
    document += "><Rotate Angle='" + Number(Angle(random)) + "'/>";
    if (random.Below(4) != 0) {
        static constexpr std::int32_t kThresholds[] = {-5, 0, 10, 30, 60, 128, 254, 255, 300};
        const std::int32_t threshold = random.Below(3) == 0 ? random.Between(0, 255)
                                                            : kThresholds[random.Below(std::size(kThresholds))];
        const std::int32_t color = random.Below(4) == 0 ? static_cast<std::int32_t>(random.Below(1u << 24))
                                                        : key[2] | (key[1] << 8) | (key[0] << 16);
        document += "<ChromokeySetting color='" + std::to_string(color) + "' threshold='" + std::to_string(threshold) +
                    "'/>";
    }
    // The scale and transition stages hand the rotation stage a new overlay frame.
    c.bRestaged = false;
    if (random.Below(4) == 0 && (c.bRestaged = true)) {
        const double first = 0.3 + 1.7 * random.Unit();
        const double last = 0.3 + 1.7 * random.Unit();
        document += "<Scale Units='0 " + Number(first) + " 10 " + Number(last) + "'/>";
    }
    if (random.Below(4) == 0 && (c.bRestaged = true)) {
        static constexpr int kEffects[] = {2, 26, 1, 5};
        document += "<VideoComposeBegin Time='1' effectid='" + std::to_string(kEffects[random.Below(4)]) + "'/>";
    }
    c.dTime = random.Below(2) == 0 ? 0.0 : 3 * random.Unit();
    c.sDocument = document + "</bgra>";
    return c;
}

class FusedDrawTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(OrbelMediaRegisterClasses(), S_OK); }
    void TearDown() override
    {
        VideoOverlay::AllowFusedDraw(true);
        m_pFused.Reset();
        m_pReference.Reset();
        EXPECT_EQ(OrbelMediaRevokeClasses(), S_OK);
    }

    // The destination after one draw of the case by the object, the one pass allowed or
    // not; *pMaskSize: the object's mask size after it.
    std::vector<BYTE> Draw(CVideoOverlay* pOverlay, const FusedCase& c, bool bAllowFused, int32_t* pMaskSize)
    {
        VideoOverlay::AllowFusedDraw(bAllowFused);
        EXPECT_EQ(pOverlay->SetXML(Document(c.sDocument).Get()), S_OK);
        const ComPtr<IVideoFrame> destination = MakeFrame(c.nWidth, c.nHeight, c.oDestination, c.nCode);
        const ComPtr<IVideoFrame> overlay = MakeFrame(c.nOverlayWidth, c.nOverlayHeight, c.oOverlay, c.nOverlayCode);
        pOverlay->SetTime(c.dTime);
        EXPECT_EQ(pOverlay->DrawFrame(destination.Get(), overlay.Get()), S_OK);
        VideoOverlay::AllowFusedDraw(true);
        *pMaskSize = CVideoOverlayProbe(*pOverlay).AlphaMaskSize();
        return FramePixels(destination.Get());
    }

    // Draws case k both ways; false (with a failure reported) where they differ.
    bool DrawBoth(std::uint32_t k, std::vector<BYTE>* pBytes)
    {
        const FusedCase c = RandomCase(k);
        int32_t nFusedMask = 0, nReferenceMask = 0;
        const std::vector<BYTE> fused = Draw(m_pFused.Get(), c, true, &nFusedMask);
        const std::vector<BYTE> reference = Draw(m_pReference.Get(), c, false, &nReferenceMask);
        *pBytes = reference;
        const bool keyed = CVideoOverlayProbe(*m_pReference.Get()).ChromaKey() == 1;
#if defined(_WIN32)
        const bool oneCanApply = false;
#else
        const bool oneCanApply = c.nOverlayCode == CSP_BGRA;
#endif
        // The mask is of the picture the rotation stage draws, the given one unless restaged.
        EXPECT_EQ(nReferenceMask > 0, keyed) << "case " << k;
        // Restaged, the frame drawn may be of either row order: either form may apply.
        if (!c.bRestaged) {
            EXPECT_EQ(nReferenceMask, keyed ? c.nOverlayWidth * c.nOverlayHeight : 0) << "case " << k;
            EXPECT_EQ(nFusedMask, keyed && !oneCanApply ? nReferenceMask : 0)
                << "case " << k << ": the one pass keys without the processor exactly where it applies";
        }
        return fused == reference;
    }

    ComPtr<CVideoOverlay> m_pFused = ComPtr<CVideoOverlay>::Attach(new CVideoOverlay);
    ComPtr<CVideoOverlay> m_pReference = ComPtr<CVideoOverlay>::Attach(new CVideoOverlay);
};

TEST_F(FusedDrawTest, OnePassGivesTheBytesOfTheSeparateStages)
{
    const std::uint32_t replay = EnvNumber("ORBEL_FUSED_CASE", 0);
    if (replay != 0) {
        const FusedCase c = RandomCase(replay);
        std::vector<BYTE> bytes;
        const bool agree = DrawBoth(replay, &bytes);
        std::printf("case %u: destination %ld x %ld code %08lx, overlay %ld x %ld code %08lx, %s at %g, crc %08x\n", replay,
                    static_cast<long>(c.nWidth), static_cast<long>(c.nHeight), static_cast<unsigned long>(c.nCode),
                    static_cast<long>(c.nOverlayWidth), static_cast<long>(c.nOverlayHeight),
                    static_cast<unsigned long>(c.nOverlayCode), c.sDocument.c_str(), c.dTime, Crc32(bytes.data(), bytes.size()));
        EXPECT_TRUE(agree) << "case " << replay;
        return;
    }
    const std::uint32_t cases = EnvNumber("ORBEL_FUSED_CASES", kDefaultCases);
    std::uint32_t folded = 0;
    for (std::uint32_t k = 1; k <= cases; ++k) {
        std::vector<BYTE> bytes;
        ASSERT_TRUE(DrawBoth(k, &bytes)) << "case " << k << " (replay: ORBEL_FUSED_CASE=" << k << ")";
        const std::uint32_t crc = Crc32(bytes.data(), bytes.size());
        folded = Crc32(&crc, sizeof crc, folded);
    }
    std::printf("%u cases, folded %08x\n", cases, folded);
#if !defined(_WIN32)
    if (cases == kDefaultCases) {
        EXPECT_EQ(folded, kFoldedLinux) << std::hex << folded;
    }
#endif
}

} // namespace
