// Ordinary mode on the overlay's box: the same bytes as the whole-frame form on
// opaque BGRA destinations, nothing changed away from the overlay in any colour
// code, one source-over on a destination that is not opaque, and one
// composition of the box at its place.
#include "effects/OverlayBox.h"
#include "raster/MediaTransform.h"
#include "RecordingFakes.h"
#include "VideoOverlayProbe.h"
#include "support/RealFrames.h"
#include "support/ScopedClass.h"

#include <orbel/MediaLibrary.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Chooses the whole-frame reference form of ordinary mode, and lowers the
// picture limit so that a zoom goes through its landing part.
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

// The largest difference of two byte runs of one length, and how many bytes
// differ.
struct Difference {
    int nLargest = 0;
    size_t nCount = 0;
};

Difference Compare(const std::vector<BYTE>& a, const std::vector<BYTE>& b)
{
    Difference o;
    if (a.size() != b.size())
        return {256, std::max(a.size(), b.size())};
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            o.nLargest = std::max(o.nLargest, std::abs(a[i] - b[i])), ++o.nCount;
    return o;
}

// The rectangle of the pixels that differ from the destination (x1, y1
// exclusive; empty when none does).
struct Bounds {
    LONG x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0; }
    bool Near(const Bounds& o, LONG n) const
    {
        if (Empty() || o.Empty())
            return Empty() == o.Empty();
        return std::abs(x0 - o.x0) <= n && std::abs(y0 - o.y0) <= n && std::abs(x1 - o.x1) <= n &&
               std::abs(y1 - o.y1) <= n;
    }
};

Bounds ChangedBounds(const std::vector<BYTE>& oAfter, const std::vector<BYTE>& oBefore, LONG w)
{
    Bounds o{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (size_t i = 0; i < std::min(oAfter.size(), oBefore.size()); ++i)
        if (oAfter[i] != oBefore[i]) {
            const LONG x = static_cast<LONG>(i / 4 % static_cast<size_t>(w));
            const LONG y = static_cast<LONG>(i / 4 / static_cast<size_t>(w));
            o = {std::min(o.x0, x), std::min(o.y0, y), std::max(o.x1, x + 1), std::max(o.y1, y + 1)};
        }
    return o.x1 < o.x0 ? Bounds{} : o;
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
    // Centres from well beyond one edge to well beyond the other, on odd
    // fractions.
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

    // The destination's bytes after one draw of the form over a frame of that
    // code whose buffer holds those bytes.
    std::vector<BYTE> Render(CVideoOverlay& oObject, const std::string& sDocument, double t, LONG nCode, LONG w, LONG h,
                             const std::vector<BYTE>& oBytes, LONG nOverlayWidth, LONG nOverlayHeight,
                             const std::vector<BYTE>& oOverlayPixels)
    {
        EXPECT_EQ(oObject.SetXML(Document(sDocument).Get()), S_OK);
        ComPtr<IVideoFrame> pDestination = CodedFrame(nCode, w, h, oBytes);
        ComPtr<IVideoFrame> pOverlay = MakeFrame(nOverlayWidth, nOverlayHeight, oOverlayPixels);
        EXPECT_EQ(oObject.SetTime(t), S_OK);
        EXPECT_EQ(oObject.DrawFrame(pDestination.Get(), pOverlay.Get()), S_OK);
        return FramePixels(pDestination.Get());
    }

    // A frame of the code whose default layout is filled from oBytes (as far as
    // they go).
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

// Our own drawing (Linux) resamples the same way wherever the target's origin
// lies, so the box form gives the whole-frame form's bytes. The system's GDI+
// on Windows does not promise that: an edge of a drawing can round to the
// neighbouring pixel row or column when the target's origin moves. There the
// two forms are held to changing the same pixels to within two pixels.
#ifdef _WIN32
constexpr bool kExactResampling = false;
#else
constexpr bool kExactResampling = true;
#endif

} // namespace

// Every scene drawn by the box form and by the whole-frame form gives the same
// bytes. One case is replayed alone with ORBEL_BOX_CASE=n.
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
        const Difference d = Compare(oBox, oWhole);
        if (!kExactResampling) {
            const Bounds oBoxBounds = ChangedBounds(oBox, s.oDestination, s.nWidth);
            const Bounds oWholeBounds = ChangedBounds(oWhole, s.oDestination, s.nWidth);
            EXPECT_TRUE(oBoxBounds.Near(oWholeBounds, 2))
                << "case " << nCase << ": changes from (" << oBoxBounds.x0 << ", " << oBoxBounds.y0 << ") to ("
                << oBoxBounds.x1 << ", " << oBoxBounds.y1 << ") against (" << oWholeBounds.x0 << ", " << oWholeBounds.y0
                << ") to (" << oWholeBounds.x1 << ", " << oWholeBounds.y1 << ")";
            continue;
        }
        EXPECT_TRUE(oBox == oWhole) << "largest " << d.nLargest << ", bytes " << d.nCount << " case " << nCase << ": "
                                    << s.nWidth << " x " << s.nHeight << ", overlay " << s.nOverlayWidth << " x "
                                    << s.nOverlayHeight << ", " << s.sDocument;
        nBoxCrc = Crc32(oBox, nBoxCrc);
        nWholeCrc = Crc32(oWhole, nWholeCrc);
    }
    if (kExactResampling) {
        EXPECT_EQ(nBoxCrc, nWholeCrc);
    }
    if (nEnd - nFirst == kSweepCases) {
        EXPECT_GT(nDrawn, kSweepCases / 2) << "most scenes draw something";
    }
}

namespace {

// Where an opaque overlay of w x h turned by dAngle degrees about (x, y) can
// reach: its rectangle widened by two pixels, the smoothed edge and the
// rounding included.
struct Reach {
    double x, y, dAngle;
    LONG w, h;
    bool Near(double px, double py) const
    {
        const double c = std::cos(dAngle * kPi / 180), s = std::sin(dAngle * kPi / 180);
        const double dx = px - x, dy = py - y;
        return std::fabs(dx * c + dy * s) <= w * 0.5 + 2 && std::fabs(-dx * s + dy * c) <= h * 0.5 + 2;
    }
    // Whether any pixel of [x0, x1) x [y0, y1) is near.
    bool AnyNear(LONG x0, LONG y0, LONG x1, LONG y1) const
    {
        for (LONG py = y0; py < y1; ++py)
            for (LONG px = x0; px < x1; ++px)
                if (Near(px + 0.5, py + 0.5))
                    return true;
        return false;
    }
};

// The pixels a byte of plane nPlane, memory row nRow, column nColumn describes,
// for a frame of the code and nWidth x nHeight; an empty rectangle for a byte
// past the row.
struct Footprint {
    LONG x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

Footprint FootprintOf(LONG nCode, int nPlane, LONG nRow, LONG nColumn, LONG nRows, LONG w)
{
    const LONG nLayout = nCode & ~CSP_VFLIP;
    const LONG y = (nCode & CSP_VFLIP) ? nRows - 1 - nRow : nRow;
    switch (nLayout) {
    case CSP_BGRA:
        return nColumn < 4 * w ? Footprint{nColumn / 4, y, nColumn / 4 + 1, y + 1} : Footprint{};
    case CSP_BGR:
        return nColumn < 3 * w ? Footprint{nColumn / 3, y, nColumn / 3 + 1, y + 1} : Footprint{};
    case CSP_YUY2:
    case CSP_UYVY:
        return nColumn < 4 * ((w + 1) / 2) ? Footprint{2 * (nColumn / 4), y, 2 * (nColumn / 4) + 2, y + 1}
                                           : Footprint{};
    default: // I420, YV12
        if (nPlane == 0)
            return nColumn < w ? Footprint{nColumn, y, nColumn + 1, y + 1} : Footprint{};
        return nColumn < (w + 1) / 2 ? Footprint{2 * nColumn, 2 * y, 2 * nColumn + 2, 2 * y + 2} : Footprint{};
    }
}

// How many bytes of the frame changed although no pixel they describe is near
// the overlay (bytes outside every plane row count too), and how many changed
// at all.
struct Changes {
    int nFar = 0;
    int nAll = 0;
};

Changes CountChanges(IVideoFrame* pFrame, LONG nCode, LONG w, LONG h, const std::vector<BYTE>& oBefore,
                     const std::vector<BYTE>& oAfter, const Reach& oReach)
{
    Changes o;
    BYTE* pBuffer = nullptr;
    LONG nPlanes = 0;
    pFrame->GetBuffer(&pBuffer);
    pFrame->GetPlaneCount(&nPlanes);
    std::vector<int> oPlaneOf(oBefore.size(), -1);
    std::vector<LONG> oRowOf(oBefore.size(), 0), oColumnOf(oBefore.size(), 0), oRowsOf(oBefore.size(), 0);
    const LONG nLayout = nCode & ~CSP_VFLIP;
    for (LONG nPlane = 0; nPlane < nPlanes; ++nPlane) {
        BYTE* pPlane = nullptr;
        LONG nStride = 0;
        pFrame->GetPlane(nPlane, &pPlane);
        pFrame->GetStride(nPlane, &nStride);
        const LONG nRows = (nLayout == CSP_I420 || nLayout == CSP_YV12) && nPlane > 0 ? (h + 1) / 2 : h;
        for (LONG r = 0; r < nRows; ++r)
            for (LONG c = 0; c < nStride; ++c) {
                const size_t i = static_cast<size_t>(pPlane - pBuffer) + size_t(r) * nStride + c;
                if (i < oPlaneOf.size())
                    oPlaneOf[i] = nPlane, oRowOf[i] = r, oColumnOf[i] = c, oRowsOf[i] = nRows;
            }
    }
    for (size_t i = 0; i < oBefore.size(); ++i) {
        if (oBefore[i] == oAfter[i])
            continue;
        ++o.nAll;
        if (oPlaneOf[i] < 0) {
            ++o.nFar;
            continue;
        }
        const Footprint f = FootprintOf(nCode, oPlaneOf[i], oRowOf[i], oColumnOf[i], oRowsOf[i], w);
        if (!oReach.AnyNear(f.x0, f.y0, std::min(f.x1, w), std::min(f.y1, h)))
            ++o.nFar;
    }
    return o;
}

} // namespace

// In every colour code and row order, a byte changes only where the overlay
// covers the picture; the whole-frame form, over the same frames, changes bytes
// far from it (the round trip of a YUV picture, the alpha of a BGRA picture
// composed over itself).
TEST_F(OverlayBoxTest, NothingChangesAwayFromTheOverlayInAnyCode)
{
    struct Case {
        LONG nCode;
        bool bOpaque; // BGRA: every alpha 255
    };
    const Case cases[] = {
        {CSP_BGRA, true},
        {CSP_BGRA, false},
        {CSP_BGRA | CSP_VFLIP, true},
        {CSP_BGRA | CSP_VFLIP, false},
        {CSP_BGR, false},
        {CSP_BGR | CSP_VFLIP, false},
        {CSP_I420, false},
        {CSP_I420 | CSP_VFLIP, false},
        {CSP_YV12, false},
        {CSP_YV12 | CSP_VFLIP, false},
        {CSP_YUY2, false},
        {CSP_YUY2 | CSP_VFLIP, false},
        {CSP_UYVY, false},
        {CSP_UYVY | CSP_VFLIP, false},
    };
    struct Place {
        double x, y, dAngle;
    };
    const Place places[] = {{30.5, 22.25, 30}, {3, 2, -45}, {58.75, 44.5, 120}, {31, 23, 0}, {-30, 70, 10}};
    CWholeFramePipeline::Use(*m_pWhole.Get(), true);
    const LONG w = 61, h = 47, ow = 20, oh = 13;
    CSeeded r(7);
    std::vector<BYTE> oOverlay = Noise(r, size_t(ow) * oh * 4);
    for (size_t i = 3; i < oOverlay.size(); i += 4)
        oOverlay[i] = 255;
    for (const Case& c : cases)
        for (const Place& p : places) {
            SCOPED_TRACE(testing::Message()
                         << "code 0x" << std::hex << c.nCode << std::dec << (c.bOpaque ? " opaque" : "") << ", centre ("
                         << p.x << ", " << p.y << "), angle " << p.dAngle);
            std::vector<BYTE> oBytes = Noise(r, size_t(w) * h * 4);
            if (c.bOpaque)
                for (size_t i = 3; i < oBytes.size(); i += 4)
                    oBytes[i] = 255;
            const std::string sDocument = "<o centerx='" + Number(p.x) + "' centery='" + Number(p.y) +
                                          "' AlphaTransparency='255'><Rotate Angle='" + Number(p.dAngle) + "'/></o>";
            const Reach oReach{p.x, p.y, p.dAngle, ow, oh};
            const bool bLands = p.x > -20;
            for (CVideoOverlay* pObject : {m_pBox.Get(), m_pWhole.Get()}) {
                ASSERT_EQ(pObject->SetXML(Document(sDocument).Get()), S_OK);
                ComPtr<IVideoFrame> pDestination = CodedFrame(c.nCode, w, h, oBytes);
                ComPtr<IVideoFrame> pOverlay = MakeFrame(ow, oh, oOverlay);
                ASSERT_EQ(pObject->DrawFrame(pDestination.Get(), pOverlay.Get()), S_OK);
                const Changes o =
                    CountChanges(pDestination.Get(), c.nCode, w, h, oBytes, FramePixels(pDestination.Get()), oReach);
                if (pObject == m_pBox.Get()) {
                    EXPECT_EQ(o.nFar, 0) << "bytes changed away from the overlay";
                    EXPECT_EQ(o.nAll > 0, bLands) << "the overlay is drawn where it lands";
                } else if (!c.bOpaque && (c.nCode & ~CSP_VFLIP) != CSP_BGR) {
                    EXPECT_GT(o.nFar, 0) << "the whole-frame form changes the picture "
                                            "far from the overlay";
                }
            }
        }
}

// On a destination whose alpha is 128 the overlay is one source-over: opaque
// overlay pixels replace what they cover, and every pixel away from the overlay
// keeps its bytes.
TEST_F(OverlayBoxTest, HalfTransparentDestinationKeepsItsAlphaAwayFromTheOverlay)
{
    const LONG w = 64, h = 48;
    const std::vector<BYTE> oBytes = Fill(w, h, 10, 20, 30, 128);
    ASSERT_EQ(m_pBox->SetXML(Document("<o centerx='32' centery='24' AlphaTransparency='255'/>").Get()), S_OK);
    ComPtr<IVideoFrame> pDestination = MakeFrame(w, h, oBytes);
    ComPtr<IVideoFrame> pOverlay = MakeFrame(20, 10, Fill(20, 10, 200, 100, 50, 255));
    ASSERT_EQ(m_pBox->DrawFrame(pDestination.Get(), pOverlay.Get()), S_OK);
    const std::vector<BYTE> oAfter = FramePixels(pDestination.Get());
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) {
            const BYTE* p = &oAfter[(size_t(y) * w + x) * 4];
            const bool bInside = x >= 22 && x < 42 && y >= 19 && y < 29;
            const std::vector<BYTE> oExpected =
                bInside ? std::vector<BYTE>{200, 100, 50, 255} : std::vector<BYTE>{10, 20, 30, 128};
            ASSERT_EQ(std::vector<BYTE>(p, p + 4), oExpected) << "pixel (" << x << ", " << y << ")";
        }
}

namespace {

// The frame's picture decoded to BGRA by the media components, top row first.
std::vector<BYTE> DecodedUpright(IVideoFrame* pFrame, LONG nCode, LONG w, LONG h)
{
    MediaTransform oTransform;
    ComPtr<IUnknown> pResult;
    if (!oTransform.ConvertFrame(pFrame, &pResult))
        return {};
    const ComPtr<IVideoFrame> pConverted = pResult.Query<IVideoFrame>();
    std::vector<BYTE> oPixels = FramePixels(pConverted.Get());
    oPixels.resize(size_t(w) * h * 4);
    if (nCode & CSP_VFLIP)
        for (LONG y = 0; y < h / 2; ++y)
            std::swap_ranges(oPixels.begin() + size_t(y) * w * 4, oPixels.begin() + size_t(y + 1) * w * 4,
                             oPixels.begin() + size_t(h - 1 - y) * w * 4);
    return oPixels;
}

// Bytes of a frame of the code whose samples change slowly: the planes' bytes follow
// their index smoothly (a gentle ramp in every plane and row).
std::vector<BYTE> SmoothBytes(LONG nCode, LONG w, LONG h)
{
    std::vector<BYTE> oBytes(size_t(w) * h * 4);
    const bool bPacked = (nCode & ~CSP_VFLIP) == CSP_YUY2 || (nCode & ~CSP_VFLIP) == CSP_UYVY;
    for (size_t i = 0; i < oBytes.size(); ++i) {
        const size_t nPixel = bPacked ? i / 2 : i;
        const bool bChroma = bPacked && ((i % 2 == 0) == ((nCode & ~CSP_VFLIP) == CSP_UYVY));
        oBytes[i] = bChroma ? BYTE(120 + (i / 4) % 23) : BYTE(60 + (nPixel % size_t(w)) * 2 + (nPixel / size_t(w)) % 40);
    }
    return oBytes;
}

// An opaque overlay of slowly changing colour.
std::vector<BYTE> SmoothOverlay(LONG w, LONG h)
{
    std::vector<BYTE> oPixels(size_t(w) * h * 4);
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) {
            BYTE* p = &oPixels[(size_t(y) * w + x) * 4];
            p[0] = BYTE(200 - 3 * x), p[1] = BYTE(90 + 4 * y), p[2] = BYTE(150 + 2 * x), p[3] = 255;
        }
    return oPixels;
}

// PSNR of the colour bytes (alpha left out) of two BGRA pictures; 99 when they are equal.
double ColourPsnr(const std::vector<BYTE>& a, const std::vector<BYTE>& b)
{
    double dSum = 0;
    size_t nCount = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (i % 4 != 3) {
            const double d = double(a[i]) - double(b[i]);
            dSum += d * d;
            ++nCount;
        }
    return dSum == 0 || nCount == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * double(nCount) / dSum);
}

} // namespace

// bgra mode on a destination that is not BGRA draws into it, in every such code and row
// order: no byte changes away from the overlay; on a BGR destination, whose round trip
// through BGRA is lossless, the pixels are those of the same picture drawn as BGRA; on a
// YUV one, smooth pictures decode to within 33 dB (4:2:0) or 40 dB (4:2:2) of that
// drawing, what chroma subsampling loses at the drawing's edges.
// The whole-frame form draws into a converted copy and leaves the destination as it was.
TEST_F(OverlayBoxTest, BgraModeDrawsIntoOtherCodesOnlyWhereTheOverlayLands)
{
    const LONG nCodes[] = {CSP_BGR,  CSP_BGR | CSP_VFLIP,  CSP_I420, CSP_I420 | CSP_VFLIP, CSP_YV12,
                           CSP_YV12 | CSP_VFLIP, CSP_YUY2, CSP_YUY2 | CSP_VFLIP, CSP_UYVY, CSP_UYVY | CSP_VFLIP};
    struct Place {
        double x, y, dAngle;
    };
    const Place places[] = {{30.5, 22.25, 30}, {3, 2, -45}, {58.75, 44.5, 120}, {31, 23, 0}, {-30, 70, 10}};
    CWholeFramePipeline::Use(*m_pWhole.Get(), true);
    const LONG w = 61, h = 47, ow = 20, oh = 13;
    CSeeded r(17);
    std::vector<BYTE> oOverlay = Noise(r, size_t(ow) * oh * 4);
    for (size_t i = 3; i < oOverlay.size(); i += 4)
        oOverlay[i] = i % 12 == 3 ? 0 : 255;
    for (const LONG nCode : nCodes)
        for (const Place& p : places) {
            SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << nCode << std::dec << ", centre (" << p.x
                                            << ", " << p.y << "), angle " << p.dAngle);
            const std::vector<BYTE> oBytes = Noise(r, size_t(w) * h * 4);
            const std::string sDocument = "<bgra centerx='" + Number(p.x) + "' centery='" + Number(p.y) +
                                          "' AlphaTransparency='255'><Rotate Angle='" + Number(p.dAngle) +
                                          "'/></bgra>";
            const Reach oReach{p.x, p.y, p.dAngle, ow, oh};
            const bool bLands = p.x > -20;
            const std::vector<BYTE> oAfter = Render(*m_pBox.Get(), sDocument, 0, nCode, w, h, oBytes, ow, oh, oOverlay);
            ComPtr<IVideoFrame> pFrame = CodedFrame(nCode, w, h, oBytes);
            const Changes o = CountChanges(pFrame.Get(), nCode, w, h, oBytes, oAfter, oReach);
            EXPECT_EQ(o.nFar, 0) << "bytes changed away from the overlay";
            EXPECT_EQ(o.nAll > 0, bLands) << "the overlay is drawn where it lands";
            EXPECT_EQ(Render(*m_pWhole.Get(), sDocument, 0, nCode, w, h, oBytes, ow, oh, oOverlay), oBytes)
                << "the whole-frame form draws into a copy";
            if ((nCode & ~CSP_VFLIP) != CSP_BGR) {
                // Smooth pictures against the decoded picture drawn as BGRA: they differ
                // by what chroma subsampling loses, at the drawing's edges most.
                const std::vector<BYTE> oSmooth = SmoothBytes(nCode, w, h);
                const std::vector<BYTE> oSmoothOverlay = SmoothOverlay(ow, oh);
                ComPtr<IVideoFrame> pSmooth = CodedFrame(nCode, w, h, oSmooth);
                const std::vector<BYTE> oDecoded = DecodedUpright(pSmooth.Get(), nCode, w, h);
                const std::vector<BYTE> oDrawnBytes =
                    Render(*m_pBox.Get(), sDocument, 0, nCode, w, h, oSmooth, ow, oh, oSmoothOverlay);
                ComPtr<IVideoFrame> pDrawn = CodedFrame(nCode, w, h, oDrawnBytes);
                const std::vector<BYTE> oOurs = DecodedUpright(pDrawn.Get(), nCode, w, h);
                const std::vector<BYTE> oExpected =
                    Render(*m_pWhole.Get(), sDocument, 0, CSP_BGRA, w, h, oDecoded, ow, oh, oSmoothOverlay);
                const bool b420 = (nCode & ~CSP_VFLIP) == CSP_I420 || (nCode & ~CSP_VFLIP) == CSP_YV12;
                EXPECT_GE(ColourPsnr(oOurs, oExpected), b420 ? 33.0 : 40.0);
                continue;
            }
            // The same picture as BGRA, top row first, drawn in bgra mode.
            const bool bBottomUp = (nCode & CSP_VFLIP) != 0;
            std::vector<BYTE> oBgra(size_t(w) * h * 4);
            for (LONG y = 0; y < h; ++y)
                for (LONG x = 0; x < w; ++x) {
                    const BYTE* q = &oBytes[(size_t(bBottomUp ? h - 1 - y : y) * w + x) * 3];
                    BYTE* d = &oBgra[(size_t(y) * w + x) * 4];
                    d[0] = q[0], d[1] = q[1], d[2] = q[2], d[3] = 255;
                }
            const std::vector<BYTE> oExpected =
                Render(*m_pWhole.Get(), sDocument, 0, CSP_BGRA, w, h, oBgra, ow, oh, oOverlay);
            int nDiffering = 0;
            for (LONG y = 0; y < h; ++y)
                for (LONG x = 0; x < w; ++x) {
                    const BYTE* q = &oAfter[(size_t(bBottomUp ? h - 1 - y : y) * w + x) * 3];
                    const BYTE* e = &oExpected[(size_t(y) * w + x) * 4];
                    nDiffering += q[0] != e[0] || q[1] != e[1] || q[2] != e[2];
                }
            // The system's GDI+ (Windows) may round an edge of the drawing to the next
            // pixel when the target's origin moves; ours never does.
            if (kExactResampling) {
                EXPECT_EQ(nDiffering, 0);
            } else {
                EXPECT_LE(nDiffering, 2 * (ow + oh) * 2);
            }
        }
}

// The compositor is called once, with a frame of the overlay's box at the box's
// place; an overlay that lands nowhere composes nothing.
class OverlayBoxCallTest : public ::testing::Test {
protected:
    ScopedClass m_oFrames{CLSID_CVideoFrame, ScopedClass::MediaClass(CLSID_CVideoFrame).Get()};
    ScopedClass m_oConverter{CLSID_CFrameConverter, ScopedClass::MediaClass(CLSID_CFrameConverter).Get()};
    ScopedClass m_oFormat{CLSID_CVideoFormat, ScopedClass::MediaClass(CLSID_CVideoFormat).Get()};
    FakeCompositorClass m_oCompositorClass;
    ComPtr<CVideoOverlay> m_pOverlay = ComPtr<CVideoOverlay>::Attach(new CVideoOverlay);
};

TEST_F(OverlayBoxCallTest, ComposesTheBoxOnceAtItsPlace)
{
    struct Case {
        const char* sPlace;
        LONG nX, nY, nWidth, nHeight; // nWidth 0: no call
    };
    // A 40 x 20 overlay: its half extents, the smoothed edge included, are 20.5
    // x 10.5, and the box is two pixels wider on every side, clipped to the 320 x
    // 240 picture.
    const Case cases[] = {
        {"centerx='100.5' centery='50'", 78, 37, 45, 26},
        {"centerx='5' centery='230'", 0, 217, 28, 23},
        {"centerx='100' centery='50'><Rotate Angle='90'/></o", 87, 27, 26, 46},
        {"centerx='-30' centery='50'", 0, 0, 0, 0},
        {"centerx='100' centery='1e30'", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sPlace);
        std::string sDocument = std::string("<o AlphaTransparency='255' ") + c.sPlace + ">";
        if (sDocument.find("</o") == std::string::npos)
            sDocument += "</o>";
        ASSERT_EQ(m_pOverlay->SetXML(Document(sDocument).Get()), S_OK);
        m_oCompositorClass.oRecord.oCalls.clear();
        ComPtr<IVideoFrame> pDestination = MakeFrame(320, 240, Fill(320, 240, 1, 2, 3, 255));
        ComPtr<IVideoFrame> pOverlay = MakeFrame(40, 20, Fill(40, 20, 9, 8, 7, 255));
        ASSERT_EQ(m_pOverlay->DrawFrame(pDestination.Get(), pOverlay.Get()), S_OK);
        const std::vector<CompositorCall>& calls = m_oCompositorClass.oRecord.oCalls;
        if (c.nWidth == 0) {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].pDestination, pDestination.Get());
        EXPECT_NE(calls[0].pOverlay, pOverlay.Get());
        EXPECT_EQ(calls[0].nX, c.nX);
        EXPECT_EQ(calls[0].nY, c.nY);
        EXPECT_EQ(calls[0].nOverlayWidth, c.nWidth);
        EXPECT_EQ(calls[0].nOverlayHeight, c.nHeight);
        EXPECT_EQ(calls[0].nFlags, 0);
    }
}

// The transition's capture reads the overlay's box alone in every code and row order and
// captures the whole-frame form's bytes.
TEST_F(OverlayBoxTest, CaptureOfTheBoxIsTheCaptureOfTheWholeFrame)
{
    const LONG nCodes[] = {
        CSP_BGRA, CSP_BGRA | CSP_VFLIP, CSP_BGR, CSP_BGR | CSP_VFLIP, CSP_I420, CSP_I420 | CSP_VFLIP, CSP_YV12,
        CSP_YUY2, CSP_UYVY | CSP_VFLIP};
    struct Place {
        double x, y, dAngle;
    };
    const Place places[] = {{30, 22, 30}, {3, 41, -45}, {57, 5, 120}, {31, 23, 0}};
    CWholeFramePipeline::Use(*m_pWhole.Get(), true);
    const LONG w = 61, h = 47, ow = 20, oh = 13;
    CSeeded r(11);
    const std::vector<BYTE> oOverlay = Noise(r, size_t(ow) * oh * 4);
    for (const LONG nCode : nCodes)
        for (const Place& p : places) {
            SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << nCode << std::dec << ", centre (" << p.x << ", "
                                            << p.y << "), angle " << p.dAngle);
            const std::vector<BYTE> oBytes = Noise(r, size_t(w) * h * 4);
            const std::string sDocument = "<o StartTime='0' EndTime='10' centerx='" + Number(p.x) + "' centery='" +
                                          Number(p.y) + "' AlphaTransparency='255'><Rotate Angle='" + Number(p.dAngle) +
                                          "'/><VideoComposeBegin Time='2' effectid='26'/></o>";
            std::vector<BYTE> oCaptures[2];
            for (int i = 0; i < 2; ++i) {
                CVideoOverlay& oObject = i == 0 ? *m_pBox.Get() : *m_pWhole.Get();
                ASSERT_EQ(oObject.SetXML(Document(sDocument).Get()), S_OK);
                ComPtr<IVideoFrame> pDestination = CodedFrame(nCode, w, h, oBytes);
                ComPtr<IVideoFrame> pOverlay = MakeFrame(ow, oh, oOverlay);
                ASSERT_EQ(oObject.SetTime(1), S_OK);
                ASSERT_EQ(oObject.DrawFrame(pDestination.Get(), pOverlay.Get()), S_OK);
                IVideoFrame* pBackground = CVideoOverlayProbe(oObject).Compose().Background();
                ASSERT_NE(pBackground, nullptr);
                oCaptures[i] = FramePixels(pBackground);
            }
            ASSERT_EQ(oCaptures[0].size(), size_t(ow) * oh * 4);
            EXPECT_NE(oCaptures[0], std::vector<BYTE>(oCaptures[0].size(), 0)) << "the capture shows the picture";
            const Difference d = Compare(oCaptures[0], oCaptures[1]);
            EXPECT_EQ(d.nCount, 0u) << "largest difference " << d.nLargest;
        }
}
