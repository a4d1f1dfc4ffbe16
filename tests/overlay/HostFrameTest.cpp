// What a host may rely on after every DrawFrame, whatever the document switches on: the
// overlay keeps no reference to either of its frames (a host recycling a fixed pool of
// frames finds them free), the overlay frame's bytes are as the host made them (the host
// may draw it again next frame), and the destination changed only where the overlay was
// placed. The frames are wrappers that count the references held to them.
#include "VideoOverlayProbe.h"
#include "components/CountingFrame.h"
#include "support/RealFrames.h"

#include <orbel/MediaLibrary.h>

#include <cmath>
#include <string>
#include <tuple>

namespace {

constexpr LONG kDestinationWidth = 64;
constexpr LONG kDestinationHeight = 48;
constexpr LONG kOverlayWidth = 16;
constexpr LONG kOverlayHeight = 12;
constexpr double kCenterX = 30;
constexpr double kCenterY = 22;

// The times drawn, in order, on one object: the start window (its first frame before any
// SetTime), between the windows, the end window, after the window.
constexpr double kTimes[] = {-1, 0.5, 2, 5, 8.5, 10, 11};

struct Features {
    bool bScale;
    bool bChromaKey;
    double dAngle;
    int nEffect; // both transitions: 0 hands the overlay itself through, 1 fades
    bool bBgra;
    LONG nOverlayCode;
};

std::string DocumentOf(const Features& f);

void PrintTo(const Features& f, std::ostream* out)
{
    *out << DocumentOf(f) << " drawing an overlay of code 0x" << std::hex << static_cast<unsigned long>(f.nOverlayCode)
         << std::dec;
}

std::string DocumentOf(const Features& f)
{
    const std::string root = f.bBgra ? "bgra" : "o";
    std::string text = "<" + root + " StartTime='0' EndTime='10' centerx='30' centery='22' AlphaTransparency='220'>";
    if (f.bScale)
        text += "<Scale Units='0 1 10 0.5'/>";
    if (f.bChromaKey)
        text += "<ChromokeySetting color='65280' threshold='40'/>";
    if (f.dAngle != 0)
        text += "<Rotate Angle='" + std::to_string(f.dAngle) + "'/>";
    const std::string effect = std::to_string(f.nEffect);
    text += "<VideoComposeBegin Time='3' effectid='" + effect + "'/><VideoComposeEnd Time='3' effectid='" + effect +
            "'/>";
    return text + "</" + root + ">";
}

// A destination whose every pixel differs from its neighbours, opaque, so that any byte
// written outside the overlay shows.
std::vector<BYTE> DestinationPicture()
{
    std::vector<BYTE> pixels(static_cast<size_t>(kDestinationWidth) * kDestinationHeight * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (i % 4 == 3) ? 255 : static_cast<BYTE>(i * 7 + 1);
    return pixels;
}

// The overlay: red with a green (keyed) left half, its alpha 200, in either row order;
// or a patterned I420 picture.
ComPtr<IVideoFrame> OverlayFrame(LONG code)
{
    if ((code & ~CSP_VFLIP) == CSP_BGRA) {
        std::vector<BYTE> pixels = Fill(kOverlayWidth, kOverlayHeight, 0, 0, 255, 200);
        for (size_t i = 0; i < pixels.size(); i += 4)
            if ((i / 4) % kOverlayWidth < kOverlayWidth / 2)
                pixels[i + 1] = 255, pixels[i + 2] = 0;
        return MakeFrame(kOverlayWidth, kOverlayHeight, pixels, code);
    }
    ComPtr<IVideoFrame> frame;
    EXPECT_EQ(CoCreateInstance(CLSID_CVideoFrame, nullptr, CLSCTX_ALL, IID_IVideoFrame, frame.PutVoid()), S_OK);
    if (!frame)
        return frame;
    frame->SetColorSpace(code);
    frame->SetWidth(kOverlayWidth);
    frame->SetHeight(kOverlayHeight);
    const LONG nBytes = kOverlayWidth * kOverlayHeight * 3 / 2; // 4:2:0, even sides
    EXPECT_EQ(frame->AllocateBuffer(nBytes), S_OK);
    BYTE* buffer = nullptr;
    frame->GetBuffer(&buffer);
    for (LONG i = 0; buffer && i < nBytes; ++i)
        buffer[i] = static_cast<BYTE>(40 + i * 3);
    return frame;
}

// Whether destination pixel (x, y) may change: it lies within two pixels of the placed
// overlay at its largest (scale 1), turned by the angle about the centre.
bool MayChange(LONG x, LONG y, double dAngle)
{
    const double dRadians = dAngle * 3.14159265358979323846 / 180;
    const double c = std::fabs(std::cos(dRadians)), s = std::fabs(std::sin(dRadians));
    const double dHalfWidth = (kOverlayWidth * c + kOverlayHeight * s) / 2 + 2;
    const double dHalfHeight = (kOverlayWidth * s + kOverlayHeight * c) / 2 + 2;
    return std::fabs(x + 0.5 - kCenterX) <= dHalfWidth && std::fabs(y + 0.5 - kCenterY) <= dHalfHeight;
}

class HostFrameTest : public ::testing::TestWithParam<Features> {
protected:
    void SetUp() override
    {
        m_nLiveFrames = OrbelMediaLiveFrames();
        ASSERT_EQ(OrbelMediaRegisterClasses(), S_OK);
        m_pOverlay = ComPtr<CVideoOverlay>::Attach(new CVideoOverlay);
    }
    void TearDown() override
    {
        m_pOverlay.Reset();
        EXPECT_EQ(OrbelMediaRevokeClasses(), S_OK);
        EXPECT_EQ(OrbelMediaLiveFrames(), m_nLiveFrames) << "no frame outlives the overlay";
    }

    LONG m_nLiveFrames = 0;
    ComPtr<CVideoOverlay> m_pOverlay;
};

TEST_P(HostFrameTest, AfterEveryDrawTheHostAloneHoldsItsFramesAndTheOverlayIsUntouched)
{
    const Features& f = GetParam();
    ASSERT_EQ(m_pOverlay->SetXML(Document(DocumentOf(f)).Get()), S_OK);
    const std::vector<BYTE> picture = DestinationPicture();
    // The host's pool: one overlay frame drawn every time, a fresh destination each time.
    ComPtr<IVideoFrame> pOverlayInner = OverlayFrame(f.nOverlayCode);
    ASSERT_TRUE(pOverlayInner);
    const std::vector<BYTE> overlayBytes = FramePixels(pOverlayInner.Get());
    ComPtr<CCountingFrame> pOverlay = CCountingFrame::Wrap(pOverlayInner);
    for (double t : kTimes) {
        SCOPED_TRACE(testing::Message() << "time " << t);
        ComPtr<IVideoFrame> pDestinationInner = MakeFrame(kDestinationWidth, kDestinationHeight, picture);
        ComPtr<CCountingFrame> pDestination = CCountingFrame::Wrap(pDestinationInner);
        if (t >= 0) {
            ASSERT_EQ(m_pOverlay->SetTime(t), S_OK);
        }
        ASSERT_EQ(m_pOverlay->DrawFrame(pDestination.Get(), pOverlay.Get()), S_OK);

        EXPECT_EQ(pDestination->References(), 1u) << "references to the destination besides the host's";
        EXPECT_EQ(pOverlay->References(), 1u) << "references to the overlay frame besides the host's";
        EXPECT_EQ(FramePixels(pOverlayInner.Get()), overlayBytes) << "the overlay frame was written";
        const std::vector<BYTE> drawn = FramePixels(pDestinationInner.Get());
        ASSERT_EQ(drawn.size(), picture.size());
        int nOutside = 0;
        for (LONG y = 0; y < kDestinationHeight; ++y)
            for (LONG x = 0; x < kDestinationWidth; ++x) {
                const size_t i = (static_cast<size_t>(y) * kDestinationWidth + x) * 4;
                if (!MayChange(x, y, f.dAngle) && !std::equal(&drawn[i], &drawn[i] + 4, &picture[i]))
                    ++nOutside;
            }
        EXPECT_EQ(nOutside, 0) << "destination pixels changed away from the overlay";
    }
}

std::vector<Features> AllFeatures()
{
    std::vector<Features> all;
    for (bool bBgra : {false, true})
        for (LONG nCode : {CSP_BGRA, CSP_BGRA | CSP_VFLIP, CSP_I420})
            for (bool bScale : {false, true})
                for (bool bChromaKey : {false, true})
                    for (double dAngle : {0.0, 30.0})
                        for (int nEffect : {0, 1})
                            all.push_back({bScale, bChromaKey, dAngle, nEffect, bBgra, nCode});
    return all;
}

std::string NameOf(const testing::TestParamInfo<Features>& info)
{
    const Features& f = info.param;
    const char* sOverlay = f.nOverlayCode == CSP_BGRA ? "_bgraOverlay" : f.nOverlayCode == CSP_I420 ? "_i420Overlay"
                                                                                                  : "_bottomUpOverlay";
    return std::string(f.bBgra ? "bgra" : "ordinary") + sOverlay +
           (f.bScale ? "_scaled" : "") + (f.bChromaKey ? "_keyed" : "") + (f.dAngle != 0 ? "_turned" : "") +
           "_effect" + std::to_string(f.nEffect);
}

INSTANTIATE_TEST_SUITE_P(Features, HostFrameTest, ::testing::ValuesIn(AllFeatures()), NameOf);

} // namespace
