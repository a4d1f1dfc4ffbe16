// Ordinary mode's one-pass preparation of the overlay: taken with our own processor and a
// top-down BGRA overlay (the processor's Process never runs, no mask is made), not taken
// with a processor that does not offer its prepared key, nor for a bottom-up overlay; the
// destination's bytes are the same either way, on opaque destinations and on others.
//
// Platform difference: on Windows the draw is the system's GDI+, which the one pass does
// not reproduce, so there it never applies: Process runs for every keyed draw.
#include "VideoOverlayProbe.h"
#include "effects/FusedDrawSwitch.h"
#include "support/RealFrames.h"
#include "support/ScopedClass.h"

#include <orbel/MediaLibrary.h>
#include <orbel/PreparedChromaKey.h>

#include <atomic>
#include <random>
#include <string>
#include <vector>

namespace {

#if defined(_WIN32)
constexpr bool kOnePassExists = false;
#else
constexpr bool kOnePassExists = true;
#endif

// Our own processor behind a forwarding object that counts Process calls and, made
// foreign, hides the prepared key.
class CCountingEffects final : public IImageEffects {
public:
    CCountingEffects(ComPtr<IImageEffects> pInner, bool bForeign, std::atomic<int>* pProcessed)
        : m_pInner(std::move(pInner)), m_bForeign(bForeign), m_pProcessed(pProcessed)
    {
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IImageEffects)) {
            *ppv = static_cast<IImageEffects*>(this);
            AddRef();
            return S_OK;
        }
        // The prepared key is the inner object's own; only our own processor offers it.
        if (!m_bForeign && IsEqualIID(riid, IID_IPreparedChromaKey))
            return m_pInner->QueryInterface(riid, ppv);
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++m_nReferences); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG n = static_cast<ULONG>(--m_nReferences);
        if (n == 0)
            delete this;
        return n;
    }

    HRESULT STDMETHODCALLTYPE LoadEffect(BSTR description, VARIANT_BOOL* pAccepted) override
    {
        return m_pInner->LoadEffect(description, pAccepted);
    }
    HRESULT STDMETHODCALLTYPE SetEffectTime(double time) override { return m_pInner->SetEffectTime(time); }
    HRESULT STDMETHODCALLTYPE SetSource(LONG input, VARIANT source) override
    {
        return m_pInner->SetSource(input, source);
    }
    HRESULT STDMETHODCALLTYPE GetResult(LONG output, VARIANT* pResult) override
    {
        return m_pInner->GetResult(output, pResult);
    }
    HRESULT STDMETHODCALLTYPE Process(VARIANT_BOOL* pMade) override
    {
        ++*m_pProcessed;
        return m_pInner->Process(pMade);
    }

private:
    ~CCountingEffects() = default;

    std::atomic<LONG> m_nReferences{1};
    ComPtr<IImageEffects> m_pInner;
    bool m_bForeign;
    std::atomic<int>* m_pProcessed;
};

class CCountingEffectsClass final : public IClassFactory {
public:
    explicit CCountingEffectsClass(bool bForeign) : m_bForeign(bForeign) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IClassFactory))
            return E_NOINTERFACE;
        *ppv = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    // Lives on the test's stack.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        const ComPtr<IClassFactory> pReal = ScopedClass::MediaClass(CLSID_CImageEffects).Query<IClassFactory>();
        ComPtr<IImageEffects> pInner;
        if (!pReal || FAILED(pReal->CreateInstance(nullptr, IID_IImageEffects, pInner.PutVoid())))
            return E_FAIL;
        const auto pMade = ComPtr<CCountingEffects>::Attach(new CCountingEffects(std::move(pInner), m_bForeign,
                                                                                  &m_nProcessed));
        return pMade->QueryInterface(riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

    std::atomic<int> m_nProcessed{0};

private:
    bool m_bForeign;
};

struct PreparedCase {
    const char* sName;
    const char* sSettings; // inside the root element, after the rotation
    const char* sLevel;    // the AlphaTransparency attribute's value
    bool bKeyed;
    bool bOpaqueDestination;
    LONG nOverlayCode;
};

constexpr PreparedCase kCases[] = {
    {"keyed, level", "<ChromokeySetting color='65280' threshold='40'/>", "128", true, true, CSP_BGRA},
    {"keyed, no level", "<ChromokeySetting color='65280' threshold='40'/>", "255", true, true, CSP_BGRA},
    {"keyed, destination not opaque", "<ChromokeySetting color='65280' threshold='60'/>", "200", true, false,
     CSP_BGRA},
    {"unkeyed, level", "", "77", false, true, CSP_BGRA},
    {"keyed, overlay bottom-up", "<ChromokeySetting color='65280' threshold='40'/>", "128", true, true,
     CSP_BGRA | CSP_VFLIP},
    {"keyed, scaled", "<Scale Units='0 0.75 10 0.75'/><ChromokeySetting color='65280' threshold='40'/>", "128",
     true, true, CSP_BGRA},
};

// Pixels of which a third are near the key's green, alphas opaque or any.
std::vector<BYTE> Picture(std::mt19937& random, LONG w, LONG h, bool bOpaque)
{
    std::vector<BYTE> pixels(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        const bool bGreen = random() % 3 == 0;
        pixels[i] = static_cast<BYTE>(bGreen ? random() % 24 : random());
        pixels[i + 1] = static_cast<BYTE>(bGreen ? 255 - random() % 24 : random());
        pixels[i + 2] = static_cast<BYTE>(bGreen ? random() % 24 : random());
        pixels[i + 3] = bOpaque ? BYTE{255} : static_cast<BYTE>(random());
    }
    return pixels;
}

class PreparedOverlayDrawTest : public ::testing::Test {
protected:
    void TearDown() override { VideoOverlay::AllowFusedDraw(true); }

    // The destination after one draw of the case through a processor of the class; the
    // object's mask size after it into *pMaskSize.
    static std::vector<BYTE> Draw(CCountingEffectsClass& oClass, const PreparedCase& c, int32_t* pMaskSize)
    {
        ScopedClass oEffects(CLSID_CImageEffects, &oClass);
        const auto pOverlay = ComPtr<CVideoOverlay>::Attach(new CVideoOverlay);
        const std::string sDocument = std::string("<o centerx='61.3' centery='40.7' AlphaTransparency='") + c.sLevel +
                                      "'><Rotate Angle='30'/>" + c.sSettings + "</o>";
        EXPECT_EQ(pOverlay->SetXML(Document(sDocument).Get()), S_OK);
        std::mt19937 random(7);
        const std::vector<BYTE> oDestination = Picture(random, 120, 90, c.bOpaqueDestination);
        const ComPtr<IVideoFrame> pDestination = MakeFrame(120, 90, oDestination);
        const ComPtr<IVideoFrame> pPicture = MakeFrame(53, 37, Picture(random, 53, 37, false), c.nOverlayCode);
        EXPECT_EQ(pOverlay->SetTime(5), S_OK);
        EXPECT_EQ(pOverlay->DrawFrame(pDestination.Get(), pPicture.Get()), S_OK);
        *pMaskSize = CVideoOverlayProbe(*pOverlay.Get()).AlphaMaskSize();
        std::vector<BYTE> oAfter = FramePixels(pDestination.Get());
        EXPECT_NE(oAfter, oDestination) << c.sName << ": the overlay lands";
        return oAfter;
    }

    ScopedFrameClasses m_oClasses;
    ScopedClass m_oConverter{CLSID_CFrameConverter, ScopedClass::MediaClass(CLSID_CFrameConverter).Get()};
    ScopedClass m_oFormat{CLSID_CVideoFormat, ScopedClass::MediaClass(CLSID_CVideoFormat).Get()};
};

TEST_F(PreparedOverlayDrawTest, TakenWithOurProcessorOnlyAndGivesTheSeparateStagesBytes)
{
    for (const PreparedCase& c : kCases) {
        CCountingEffectsClass oOwn(false), oForeign(false), oForeignProcessor(true);
        int32_t nOwnMask = 0, nSeparateMask = 0, nForeignMask = 0;
        const std::vector<BYTE> oOnePass = Draw(oOwn, c, &nOwnMask);
        VideoOverlay::AllowFusedDraw(false);
        const std::vector<BYTE> oSeparate = Draw(oForeign, c, &nSeparateMask);
        VideoOverlay::AllowFusedDraw(true);
        const std::vector<BYTE> oThroughForeign = Draw(oForeignProcessor, c, &nForeignMask);

        // Where the scale stage hands over a frame of its own, that frame is top-down BGRA.
        const bool bApplies = kOnePassExists && c.nOverlayCode == CSP_BGRA;
        const int nKeyedDraws = c.bKeyed ? 1 : 0;
        EXPECT_EQ(oOwn.m_nProcessed.load(), bApplies ? 0 : nKeyedDraws) << c.sName;
        EXPECT_EQ(nOwnMask > 0, c.bKeyed && !bApplies) << c.sName;
        EXPECT_EQ(oForeign.m_nProcessed.load(), nKeyedDraws) << c.sName << ": with the one pass turned off";
        EXPECT_EQ(oForeignProcessor.m_nProcessed.load(), nKeyedDraws) << c.sName << ": a foreign processor";
        EXPECT_EQ(nForeignMask > 0, c.bKeyed) << c.sName;
        EXPECT_TRUE(oOnePass == oSeparate) << c.sName;
        EXPECT_TRUE(oThroughForeign == oSeparate) << c.sName;
    }
}

} // namespace
