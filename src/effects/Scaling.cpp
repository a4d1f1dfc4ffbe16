// Overlay scaling: the "Scale" reader and the first drawing stage, which resizes the
// overlay frame by the current factor through the converter.
#include "config/Numbers.h"
#include "effects/LandingWindow.h"
#include "media/Strict.h"
#include "overlay/VideoOverlay.h"
#include "xml/XmlNode.h"

#include <algorithm>
#include <cstdint>

namespace {

// 2 × trunc(s × side × 0.5), formed in double precision from the single-precision
// factor: always even, so 0.7 on 100 gives 68. A size beyond 32 bits saturates to the
// even value nearest the limit; 0 and negative sizes are passed on as they are.
LONG EvenScaledSide(float fScale, LONG nSide)
{
    const int64_t nHalf = VideoOverlay::SaturateToInt32(static_cast<double>(fScale) * nSide * 0.5);
    return static_cast<LONG>(std::clamp<int64_t>(2 * nHalf, INT32_MIN, INT32_MAX - 1));
}

// Resets the description and fills it with the scaled size and the frame's own aspect
// pair and colour-space code; that size is put into nScaledWidth x nScaledHeight.
void DescribeScaledFrame(IVideoFormat* pFormat, IVideoFrame* pFrame, double dScale, LONG& nScaledWidth,
                         LONG& nScaledHeight)
{
    Strict(pFormat->SetDefaults(), IID_IMediaFormat);
    LONG nHeight = 0, nWidth = 0;
    pFrame->GetHeight(&nHeight);
    pFrame->GetWidth(&nWidth);
    const float fScale = VideoOverlay::SaturateToFloat(dScale);
    nScaledWidth = EvenScaledSide(fScale, nWidth);
    nScaledHeight = EvenScaledSide(fScale, nHeight);
    pFormat->SetWidth(nScaledWidth);
    pFormat->SetHeight(nScaledHeight);
    LONG nAspectX = 0, nAspectY = 0, nCode = 0;
    pFrame->GetAspectRatioX(&nAspectX);
    pFrame->GetAspectRatioY(&nAspectY);
    pFormat->SetAspectRatioX(nAspectX);
    pFormat->SetAspectRatioY(nAspectY);
    pFrame->GetColorSpace(&nCode);
    pFormat->SetColorSpace(nCode);
}

// The source's reference goes into the result variable: the converter releases that
// entry value when it hands back another frame and leaves it when it fails, so the
// variable always ends with the frame to use. pSource stays held through the call, so
// the source outlives a converter that releases the entry value before reading it. A
// result that is not a frame leaves the source as the overlay.
ComPtr<IVideoFrame> ConvertFrame(IFrameConverter* pConverter, ComPtr<IVideoFrame> pSource)
{
    ComPtr<IUnknown> pResult = pSource.Query<IUnknown>();
    pConverter->Convert(pSource.Get(), pResult.InOut());
    ComPtr<IVideoFrame> pConverted = pResult.Query<IVideoFrame>();
    pResult.Reset();
    return pConverted ? pConverted : pSource;
}

} // namespace

int32_t CVideoOverlay::LoadScale(XmlUtils::CXmlNode& oRoot)
{
    XmlUtils::CXmlNode oSection;
    if (!oRoot.FindChild("Scale", oSection))
        return 0;
    m_oScalePath.Parse(oSection.ReadAttribute("Units", ""));
    // A pair or nothing: a converter without its description is let go at once.
    if (FAILED(CoCreateInstance(CLSID_CFrameConverter, nullptr, CLSCTX_ALL, IID_IFrameConverter,
                                m_pConverter.PutVoid())) ||
        FAILED(CoCreateInstance(CLSID_CVideoFormat, nullptr, CLSCTX_ALL, IID_IVideoFormat, m_pFormat.PutVoid()))) {
        m_pFormat.Reset();
        m_pConverter.Reset();
        return 1;
    }
    m_bScale = true;
    return 0;
}

int32_t CVideoOverlay::ScaleRefFrame()
{
    if (!m_bScale || !m_pRefFrame || !m_pConverter || !m_pFormat)
        return 0;
    LONG nScaledWidth = 0, nScaledHeight = 0;
    DescribeScaledFrame(m_pFormat.Get(), m_pRefFrame.Get(), m_dScale, nScaledWidth, nScaledHeight);
    // A picture the draw cannot afford whole is made from its landing part, or not at
    // all: the overlay then stays unscaled, as when the converter fails.
    const bool bWhole = m_oDrawBudget.AllowsPicture(nScaledWidth, nScaledHeight);
    LandingWindow oWindow;
    if (!bWhole && !DescribeLandingWindow(nScaledWidth, nScaledHeight, oWindow))
        return 0;
    Strict(m_pConverter->SetFormat(m_pFormat.Get()), IID_IFrameConverter);
    IVideoFrame* pSource = m_pRefFrame.Get();
    m_pRefFrame = ConvertFrame(m_pConverter.Get(), std::move(m_pRefFrame));
    if (!bWhole && m_pRefFrame.Get() != pSource) {
        m_dDrawCenterX = oWindow.m_dCenterX;
        m_dDrawCenterY = oWindow.m_dCenterY;
    }
    return 0;
}

bool CVideoOverlay::DescribeLandingWindow(LONG nWidth, LONG nHeight, LandingWindow& oWindow)
{
    if (nWidth < 2 || nHeight < 2)
        return false;
    oWindow = FindLandingWindow(nWidth, nHeight, m_dCenterX, m_dCenterY, m_dAngle, m_nFrameWidth, m_nFrameHeight);
    if (!m_oDrawBudget.AllowsPicture(oWindow.m_nWidth, oWindow.m_nHeight))
        return false;
    const ComPtr<IVideoFormatWindow> pWindow = m_pFormat.Query<IVideoFormatWindow>();
    return pWindow &&
           SUCCEEDED(pWindow->SetWindow(oWindow.m_nLeft, oWindow.m_nTop, oWindow.m_nWidth, oWindow.m_nHeight));
}
