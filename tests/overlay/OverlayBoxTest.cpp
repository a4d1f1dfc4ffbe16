// Ordinary mode on the overlay's box: the same bytes as the whole-frame form on opaque BGRA
// destinations, nothing changed away from the overlay in any colour code, one source-over
// on a destination that is not opaque, and one composition of the box at its place.
#include "RecordingFakes.h"
#include "VideoOverlayProbe.h"
#include "effects/OverlayBox.h"
#include "support/RealFrames.h"
#include "support/ScopedClass.h"

#include <orbel/MediaLibrary.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Chooses the whole-frame reference form of ordinary mode, and lowers the picture limit so
// that a zoom goes through its landing part.
class CWholeFramePipeline {
public:
    static void Use(CVideoOverlay& oOverlay, bool bWholeFrame) { oOverlay.m_bWholeFrame = bWholeFrame; }
    static void CapPictures(CVideoOverlay& oOverlay, int64_t nCap) { oOverlay.m_nPictureLimitCap = nCap; }
};

namespace {

constexpr double kPi = 3.14159265358979323846;

// splitmix64: the same numbers on every platform and compiler.
class CSeeded {
public:
    explicit CSeeded(uint64_t nSeed) : m_nState(nSeed * 0x9E3779B97F4A7C15ull + 1) {}
    uint64_t Next()
    {
        uint64_t z = (m_nState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 ... n - 1.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

private:
    uint64_t m_nState;
};

uint32_t Crc32(const std::vector<BYTE>& bytes, uint32_t nCrc)
{
    nCrc = ~nCrc;
    for (const BYTE b : bytes) {
        nCrc ^= b;
        for (int k = 0; k < 8; ++k)
            nCrc = (nCrc >> 1) ^ (0xEDB88320u & (0u - (nCrc & 1u)));
    }
    return ~nCrc;
}

std::vector<BYTE> Noise(CSeeded& oRandom, size_t nBytes)
{
    std::vector<BYTE> bytes(nBytes);
    for (BYTE& b : bytes)
        b = static_cast<BYTE>(oRandom.Next() >> 56);
    return bytes;
}

// One scene of the sweep, drawn by both forms.
struct Scene {
    LONG nWidth = 0, nHeight = 0;
    LONG nOverlayWidth = 0, nOverlayHeight = 0;
    std::vector<BYTE> oDestination, oOverlay;
    std::string sDocument;
    double dTime = 5;
    bool bLanding = false;
};

std::string Number(double x)
{
    char s[40];
    std::snprintf(s, sizeof s, "%.17g", x);
    return s;
}

Scene MakeScene(int nCase)
{
    CSeeded r(static_cast<uint64_t>(nCase));
    Scene s;
    s.nWidth = 24 + r.Below(180);
    s.nHeight = 16 + r.Below(140);
    s.nOverlayWidth = 2 + r.Below(90);
    s.nOverlayHeight = 2 + r.Below(70);
    s.oDestination = Noise(r, size_t(s.nWidth) * s.nHeight * 4);
    for (size_t i = 3; i < s.oDestination.size(); i += 4)
        s.oDestination[i] = 255;
    s.oOverlay = Noise(r, size_t(s.nOverlayWidth) * s.nOverlayHeight * 4);
    const bool bOpaqueOverlay = r.Below(3) != 0;
    const bool bKey = r.Below(3) == 0;
    for (size_t i = 0; i < s.oOverlay.size(); i += 4) {
        if (bOpaqueOverlay)
            s.oOverlay[i + 3] = 255;
        if (bKey && r.Below(3) == 0)
            s.oOverlay[i] = 0, s.oOverlay[i + 1] = 255, s.oOverlay[i + 2] = 0;
    }
    // Centres from well beyond one edge to well beyond the other, on odd fractions.
    const double dFractions[] = {0, 0.5, 0.25, 0.125, 0.7, 1.0 / 3};
    const double x = -s.nOverlayWidth + r.Below(s.nWidth + 2 * s.nOverlayWidth) + dFractions[r.Below(6)];
    const double y = -s.nOverlayHeight + r.Below(s.nHeight + 2 * s.nOverlayHeight) + dFractions[r.Below(6)];
    const double dAngles[] = {0, 90, 180, -90, 30, 45, -123.4, 0};
    double dAngle = dAngles[r.Below(8)];
    if (r.Below(3) == 0)
        dAngle = r.Below(72000) / 100.0 - 360;
    const int nAlpha = r.Below(2) == 0 ? 255 : 1 + r.Below(255);
    std::string sScale;
    const double dScales[] = {0.5, 0.75, 1.5, 2.25, 3.1};
    const int nScale = r.Below(10);
    if (nScale < 5)
        sScale = "<Scale Units='0 " + Number(dScales[nScale]) + " 10 " + Number(dScales[nScale]) + "'/>";
    else if (nScale == 5) {
        sScale = "<Scale Units='0 12 10 12'/>";
        s.bLanding = true;
    }
    std::string sTransition;
    const int nEffects[] = {26, 2, 3, 1, 10, 7, 9};
    const int nTransition = r.Below(8);
    if (nTransition == 0 || nTransition == 1) {
        sTransition = "<VideoComposeBegin Time='2' effectid='" + std::to_string(nEffects[r.Below(7)]) + "'/>";
        s.dTime = 0.2 + r.Below(17) / 10.0;
    } else if (nTransition == 2 || nTransition == 3) {
        sTransition = "<VideoComposeEnd Time='2' effectid='" + std::to_string(nEffects[r.Below(7)]) + "'/>";
        s.dTime = 8.2 + r.Below(17) / 10.0;
    }
    s.sDocument = "<o StartTime='0' EndTime='10' centerx='" + Number(x) + "' centery='" + Number(y) +
                  "' AlphaTransparency='" + std::to_string(nAlpha) + "'>" + sScale + "<Rotate Angle='" +
                  Number(dAngle) + "'/>" + (bKey ? "<ChromokeySetting color='65280' threshold='40'/>" : "") +
                  sTransition + "</o>";
    return s;
}

// The real media classes the pipeline uses, transitions and scaling included.
class OverlayBoxTest : public ::testing::Test {
protected:
    void SetUp() override { m_nLiveFrames = OrbelMediaLiveFrames(); }
    void TearDown() override
    {
        m_pBox.Reset();
        m_pWhole.Reset();
        EXPECT_EQ(OrbelMediaLiveFrames(), m_nLiveFrames) << "no frame outlives the test";
    }

    // The destination's bytes after one draw of the form over a frame of that code whose
    // buffer holds those bytes.
    std::vector<BYTE> Render(CVideoOverlay& oObject, const std::string& sDocument, double t, LONG nCode, LONG w,
                             LONG h, const std::vector<BYTE>& oBytes, LONG nOverlayWidth, LONG nOverlayHeight,
                             const std::vector<BYTE>& oOverlayPixels)
    {
        EXPECT_EQ(oObject.SetXML(Document(sDocument).Get()), S_OK);
        ComPtr<IVideoFrame> pDestination = CodedFrame(nCode, w, h, oBytes);
        ComPtr<IVideoFrame> pOverlay = MakeFrame(nOverlayWidth, nOverlayHeight, oOverlayPixels);
        EXPECT_EQ(oObject.SetTime(t), S_OK);
        EXPECT_EQ(oObject.DrawFrame(pDestination.Get(), pOverlay.Get()), S_OK);
        return FramePixels(pDestination.Get());
    }

    // A frame of the code whose default layout is filled from oBytes (as far as they go).
    static ComPtr<IVideoFrame> CodedFrame(LONG nCode, LONG w, LONG h, const std::vector<BYTE>& oBytes)
    {
        ComPtr<IVideoFrame> pFrame;
        EXPECT_EQ(CoCreateInstance(CLSID_CVideoFrame, nullptr, CLSCTX_ALL, IID_IVideoFrame, pFrame.PutVoid()), S_OK);
        pFrame->SetColorSpace(nCode);
        pFrame->SetWidth(w);
        pFrame->SetHeight(h);
        EXPECT_EQ(pFrame->AllocateBuffer(static_cast<LONG>(oBytes.size())), S_OK);
        BYTE* pBuffer = nullptr;
        pFrame->GetBuffer(&pBuffer);
        std::copy(oBytes.begin(), oBytes.end(), pBuffer);
        return pFrame;
    }

    LONG m_nLiveFrames = 0;
    ScopedFrameClasses m_oClasses;
    ScopedClass m_oEffects{CLSID_CImageEffects, ScopedClass::MediaClass(CLSID_CImageEffects).Get()};
    ScopedClass m_oConverter{CLSID_CFrameConverter, ScopedClass::MediaClass(CLSID_CFrameConverter).Get()};
    ScopedClass m_oFormat{CLSID_CVideoFormat, ScopedClass::MediaClass(CLSID_CVideoFormat).Get()};
    ComPtr<CVideoOverlay> m_pBox = ComPtr<CVideoOverlay>::Attach(new CVideoOverlay);
    ComPtr<CVideoOverlay> m_pWhole = ComPtr<CVideoOverlay>::Attach(new CVideoOverlay);
};

constexpr int kSweepCases = 400;

} // namespace

// Every scene drawn by the box form and by the whole-frame form gives the same bytes. One
// case is replayed alone with ORBEL_BOX_CASE=n.
TEST_F(OverlayBoxTest, BoxFormGivesTheWholeFrameFormsBytes)
{
    CWholeFramePipeline::Use(*m_pWhole.Get(), true);
    int nFirst = 0, nEnd = kSweepCases;
    if (const char* sCase = std::getenv("ORBEL_BOX_CASE"))
        nFirst = std::atoi(sCase), nEnd = nFirst + 1;
    uint32_t nBoxCrc = 0, nWholeCrc = 0;
    int nDrawn = 0;
    for (int nCase = nFirst; nCase < nEnd; ++nCase) {
        const Scene s = MakeScene(nCase);
        const int64_t nCap = s.bLanding ? int64_t{1} << 16 : 0;
        CWholeFramePipeline::CapPictures(*m_pBox.Get(), nCap);
        CWholeFramePipeline::CapPictures(*m_pWhole.Get(), nCap);
        const std::vector<BYTE> oBox = Render(*m_pBox.Get(), s.sDocument, s.dTime, CSP_BGRA, s.nWidth, s.nHeight,
                                              s.oDestination, s.nOverlayWidth, s.nOverlayHeight, s.oOverlay);
        const std::vector<BYTE> oWhole = Render(*m_pWhole.Get(), s.sDocument, s.dTime, CSP_BGRA, s.nWidth, s.nHeight,
                                                s.oDestination, s.nOverlayWidth, s.nOverlayHeight, s.oOverlay);
        nDrawn += oWhole != s.oDestination;
        EXPECT_TRUE(oBox == oWhole) << "case " << nCase << ": " << s.nWidth << " x " << s.nHeight << ", overlay "
                                    << s.nOverlayWidth << " x " << s.nOverlayHeight << ", " << s.sDocument;
        nBoxCrc = Crc32(oBox, nBoxCrc);
        nWholeCrc = Crc32(oWhole, nWholeCrc);
    }
    EXPECT_EQ(nBoxCrc, nWholeCrc);
    if (nEnd - nFirst == kSweepCases) {
        EXPECT_GT(nDrawn, kSweepCases / 2) << "most scenes draw something";
    }
}
