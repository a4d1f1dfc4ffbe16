// CVideoOverlay: the overlay effect object. SetXML configures it from a document,
// SetTime evaluates every configured animation for a time, DrawFrame draws the
// overlay frame into the destination frame. All calls come on the creating thread.
//
// The object owns every component it creates and every parsed path for its whole
// life; frame references are held only during one DrawFrame.
#pragma once

#include "effects/ComposeEffect.h"
#include "effects/DrawBudget.h"
#include "effects/RotatePath.h"
#include "effects/ScalePath.h"
#include "media/ComPtr.h"
#include "motion/CubicBezierCurvePath.h"
#include "motion/MovePath.h"
#include "motion/Preset.h"

#include <orbel/Media.h>
#include <orbel/VideoOverlay.h>

#include <cstdint>
#include <memory>

namespace XmlUtils {
class CXmlNode;
}
class CGpBitmap;
class CGpGraphics;
struct FrameBox;
struct LandingWindow;
struct OverlayAlpha;

// It answers IUnknown, IDispatch, IVideoOverlay and IProvideClassInfo. Each live object
// holds one lock on the server module. Made with an outer object (aggregated), its IUnknown
// methods go to the outer object and its owner, the aggregate, decides its life.
class CVideoOverlay final : public IVideoOverlay, public IProvideClassInfo {
public:
    // pOuterUnknown: the aggregating object, not counted; null for a plain object.
    explicit CVideoOverlay(IUnknown* pOuterUnknown = nullptr);
    virtual ~CVideoOverlay();
    CVideoOverlay(const CVideoOverlay&) = delete;
    CVideoOverlay& operator=(const CVideoOverlay&) = delete;

    // The object's own interface pointer for riid, without a reference added; null for an
    // interface it does not offer.
    IUnknown* FindInterface(REFIID riid) noexcept;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                            DISPID* rgDispId) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                     DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                                     UINT* puArgErr) override;

    // IVideoOverlay
    HRESULT STDMETHODCALLTYPE SetXML(BSTR XML) override;
    HRESULT STDMETHODCALLTYPE SetTime(double Time) override;
    HRESULT STDMETHODCALLTYPE DrawFrame(IUnknown* pFrame, IUnknown* pRefFrame) override;

    // IProvideClassInfo
    HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** ppTI) override;

private:
    // Configuration driver.
    void ResetConfiguration();
    HRESULT Configure(BSTR XML);
    void ReadRootValues(XmlUtils::CXmlNode& oRoot);

    // Section readers, in the order SetXML runs them; each returns 0, or 1 when a
    // component its feature needs cannot be created (the feature then stays off).
    int32_t LoadRotate(XmlUtils::CXmlNode& oRoot);
    int32_t LoadChromokeySetting(XmlUtils::CXmlNode& oRoot);
    int32_t LoadScale(XmlUtils::CXmlNode& oRoot);
    int32_t LoadMove(XmlUtils::CXmlNode& oRoot);
    int32_t LoadMovePreset(XmlUtils::CXmlNode& oRoot);
    int32_t LoadCubicBezierCurve(XmlUtils::CXmlNode& oRoot);
    int32_t LoadVideoCompose(XmlUtils::CXmlNode& oRoot);
    int32_t LoadAlphaTransparency(XmlUtils::CXmlNode& oRoot);

    // Drawing pipeline.
    HRESULT Draw(IUnknown* pFrame, IUnknown* pRefFrame);
    void RunStages();
    int32_t ScaleRefFrame();
    // For a scaled picture of nWidth x nHeight that the budget does not allow whole: asks
    // the description for the part of it that lands in the destination, put into
    // oWindow. False when even that part is too large or the description cannot take a
    // window; the description then asks for the whole.
    bool DescribeLandingWindow(LONG nWidth, LONG nHeight, LandingWindow& oWindow);
    void TransitionStage();
    int32_t BuildAlphaMask();
    int32_t DrawRotated();
    void ComposeOverlay();

    // Chroma key and alpha level on the overlay bitmap of the rotation stage.
    void CopyMaskFrom(IVideoFrame* pResult);
    void ApplyAlphaMask(const CGpBitmap& oBitmap);
    void ApplyAlphaLevel(const CGpBitmap& oBitmap);
    // ApplyAlphaMask, then ApplyAlphaLevel, in one pass over the pixels where both apply.
    void ApplyAlphaMaskAndLevel(const CGpBitmap& oBitmap);
    // The mask's alphas, capped at nLevel, onto a bitmap of the mask's pixel count; false
    // (nothing done) when there is no such mask or bitmap.
    bool SetMaskedAlpha(const CGpBitmap& oBitmap, uint8_t nLevel);
    // Rotation stage: on a canvas of the destination's size (ordinary mode) or straight
    // into the destination's pixels (bgra mode).
    int32_t DrawRotatedOnCanvas();
    int32_t DrawRotatedInPlace();
    // bgra mode on a destination that is not BGRA: the overlay's box alone converted,
    // drawn on as DrawRotatedInPlace draws, and the pixels the draw changed composed back
    // (RotationInPlaceOnBox.cpp). The whole-frame reference form draws into a converted
    // copy of the whole frame and leaves the destination as it was.
    int32_t DrawRotatedInPlaceOnBox();
    // Ordinary mode on the overlay's box alone (OverlayBox.h): the canvas, and so the new
    // overlay frame, covers that box and is composed at its place. On an opaque BGRA
    // destination the canvas starts as the destination's box and gives the bytes of the
    // whole-frame canvas; on any other the canvas holds the overlay alone, over
    // transparent pixels, so that the composition changes the destination only where
    // the overlay covers it, by one source-over, and decodes nothing but the box.
    int32_t DrawRotatedOnBox();
    // Draws the overlay turned by m_dAngle with its centre on the overlay's centre.
    bool PlaceOverlay(const CGpGraphics& oGraphics, const CGpBitmap& oOverlay) const;
    // The bgra-mode draw in one pass (FusedDraw.cpp): where the components are ours and
    // both frames are BGRA in memory the draw can address (the overlay top row first),
    // the key's alpha, the level and the nearest draw of our GDI+ layer computed together
    // over the overlay's own pixels, giving the bytes of DrawRotatedInPlace after
    // BuildAlphaMask. Applies to the frames of the current DrawFrame; the processor is not
    // fed then. Never on Windows, where the draw is the system's.
    bool FusedDrawApplies() const;
    int32_t DrawRotatedFused();
    // Ordinary mode's draw of the overlay onto the box's canvas in one pass
    // (PreparedOverlayDraw.cpp): where the components are ours and the overlay is BGRA in
    // memory with its top row first, the key's alpha, the level and the premultiplication
    // of the bilinear draw of our GDI+ layer computed together from the overlay's own
    // pixels, giving the canvas bytes of PlaceOverlay after BuildAlphaMask and
    // ApplyAlphaMaskAndLevel. Applies to the frames of the current DrawFrame (never in
    // the whole-frame reference form); the processor is not fed then. Never on Windows.
    bool PreparedDrawApplies() const;
    // Draws the overlay onto pCanvas, the box's pixels in rows of its width; false, having
    // drawn nothing, when the overlay is not such a frame.
    bool DrawPreparedOnCanvas(BYTE* pCanvas, const FrameBox& oBox);
    // Takes the key of m_pChromaEffect when it is our own processor's (IPreparedChromaKey).
    void TakePreparedKey();

    void FreeAlphaMask() noexcept;

    ULONG m_nRefCount = 1;
    IUnknown* m_pOuterUnknown;

    bool m_bConfigured = false;
    ComPtr<IVideoFrame> m_pFrame;
    ComPtr<IVideoFrame> m_pRefFrame;
    int32_t m_nFrameWidth = 0;
    int32_t m_nFrameHeight = 0;
    // Of the current DrawFrame: what its stages may allocate, and where the rotation stage
    // centres the overlay frame (the overlay's centre, unless the scale stage made only
    // the landing part of the scaled picture).
    CDrawBudget m_oDrawBudget;
    double m_dDrawCenterX = 0.0;
    double m_dDrawCenterY = 0.0;
    // Where the compositor puts the overlay frame's top-left corner.
    LONG m_nComposeX = 0;
    LONG m_nComposeY = 0;
    // Tests and benchmarks only: ordinary mode through the whole-frame canvas and the whole-frame
    // background capture, the reference the box form is checked against.
    bool m_bWholeFrame = false;
    // Tests only: a picture limit below the budget's (0: the budget's own), so that one
    // document can be drawn through the whole picture and through its landing part.
    int64_t m_nPictureLimitCap = 0;
    ComPtr<IFrameCompositor> m_pCompositor;
    double m_dTime = 0.0;
    int32_t m_nChromaKey = 0;
    ComPtr<IImageEffects> m_pChromaEffect;
    // The loaded key as our own processor applies it, for the one-pass draw; null when
    // m_pChromaEffect is not ours (or the build has no such draw).
    std::shared_ptr<OverlayAlpha> m_pPreparedAlpha;
    int32_t m_nChromaColor = 0;
    int32_t m_nChromaThreshold = 0;
    bool m_bMove = false;
    int32_t m_nInterpolation = 0;
    VideoOverlay::Preset m_oPreset;
    double m_dCenterX = 0.0;
    double m_dCenterY = 0.0;
    VideoOverlay::MovePath m_oMovePath;
    bool m_bScale = false;
    double m_dScale = 1.0;
    VideoOverlay::ScalePath m_oScalePath;
    ComPtr<IFrameConverter> m_pConverter;
    ComPtr<IVideoFormat> m_pFormat;
    bool m_bRotatePath = false;
    VideoOverlay::CRotatePath m_oRotatePath;
    double m_dStartTime = 0.0;
    double m_dEndTime = 0.0;
    double m_dAngle = 0.0;
    ULONG_PTR m_nGdiplusToken = 0;
    CComposeEffect m_oComposeEffect;
    std::unique_ptr<BYTE[]> m_pAlphaMask;
    int32_t m_nAlphaMaskSize = 0;
    bool m_bAlpha = false;
    int32_t m_nAlpha = 255;
    VideoOverlay::CubicBezierCurvePath m_oBezierPath;
    bool m_bBezier = false;
    bool m_bBGRA = false;

    friend class CVideoOverlayProbe; // tests read the state through it
    friend class CPictureLimitCap;   // and lower the picture limit through it
    friend class CWholeFramePipeline; // and choose the whole-frame reference form
};
