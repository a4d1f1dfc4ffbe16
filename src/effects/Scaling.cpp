// Overlay scaling: the "Scale" reader and the first drawing stage, which resizes the
// overlay frame by the current factor through the converter.
#include "config/Numbers.h"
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
// pair and colour-space code.
void DescribeScaledFrame(IVideoFormat* pFormat, IVideoFrame* pFrame, double dScale)
{
    Strict(pFormat->SetDefaults(), IID_IMediaFormat);
    LONG nHeight = 0, nWidth = 0;
    pFrame->GetHeight(&nHeight);
    pFrame->GetWidth(&nWidth);
    const float fScale = VideoOverlay::SaturateToFloat(dScale);
    pFormat->SetWidth(EvenScaledSide(fScale, nWidth));
    pFormat->SetHeight(EvenScaledSide(fScale, nHeight));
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
    DescribeScaledFrame(m_pFormat.Get(), m_pRefFrame.Get(), m_dScale);
    Strict(m_pConverter->SetFormat(m_pFormat.Get()), IID_IFrameConverter);
    m_pRefFrame = ConvertFrame(m_pConverter.Get(), std::move(m_pRefFrame));
    return 0;
}
