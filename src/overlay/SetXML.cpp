// The configuration driver: reset, load the document, read the root values, create
// the compositor, run the section readers in their fixed order.
#include "config/Numbers.h"
#include "media/Strict.h"
#include "overlay/VideoOverlay.h"
#include "xml/TextConversion.h"
#include "xml/XmlNode.h"

#include <string>
#include <string_view>

namespace {

// The document text up to its first NUL: the text a C string of it would hold, the
// same on every platform and DOM.
std::string DocumentText(BSTR XML)
{
    if (!XML)
        return {};
    std::u16string_view oText(reinterpret_cast<const char16_t*>(XML), SysStringLen(XML));
    oText = oText.substr(0, oText.find(u'\0'));
    return XmlUtils::ToNarrow(oText);
}

} // namespace

HRESULT STDMETHODCALLTYPE CVideoOverlay::SetXML(BSTR XML)
{
    ResetConfiguration();
    return ComBoundary([&] { return Configure(XML); });
}

void CVideoOverlay::ResetConfiguration()
{
    m_bConfigured = false;
    m_pFrame.Reset();
    m_pRefFrame.Reset();
    m_dTime = 0.0;
    m_nChromaKey = 0;
    m_pChromaEffect.Reset();
    m_pPreparedAlpha.reset();
    m_nChromaColor = 0;
    m_nChromaThreshold = 0;
    m_bMove = false;
    m_nInterpolation = 0;
    m_dCenterX = 0.0;
    m_dCenterY = 0.0;
    m_bScale = false;
    m_dScale = 1.0;
    m_pConverter.Reset();
    m_pFormat.Reset();
    m_bRotatePath = false;
    m_dStartTime = 0.0;
    m_dEndTime = 0.0;
    m_dAngle = 0.0;
    FreeAlphaMask();
    m_bAlpha = false;
    m_nAlpha = 255;
    m_bBezier = false;
}

HRESULT CVideoOverlay::Configure(BSTR XML)
{
    XmlUtils::CXmlNode oRoot;
    if (!oRoot.LoadXmlText(DocumentText(XML)))
        return S_FALSE;
    if (oRoot.ReadName() == "bgra")
        m_bBGRA = true;
    ReadRootValues(oRoot);

    m_pCompositor.Reset();
    if (FAILED(CoCreateInstance(CLSID_CFrameCompositor, nullptr, CLSCTX_ALL, IID_IFrameCompositor,
                                m_pCompositor.PutVoid()))) {
        m_pCompositor.Reset();
        return S_FALSE;
    }

    // A reader that fails has left its own feature off; the others still run.
    LoadRotate(oRoot);
    LoadChromokeySetting(oRoot);
    LoadScale(oRoot);
    LoadMove(oRoot);
    LoadMovePreset(oRoot);
    LoadCubicBezierCurve(oRoot);
    LoadVideoCompose(oRoot);
    LoadAlphaTransparency(oRoot);

    m_bConfigured = true;
    return S_OK;
}

void CVideoOverlay::ReadRootValues(XmlUtils::CXmlNode& oRoot)
{
    m_dStartTime = VideoOverlay::Atof(oRoot.ReadValue("StartTime", ""));
    m_dEndTime = VideoOverlay::Atof(oRoot.ReadValue("EndTime", ""));
    m_dCenterX = VideoOverlay::Atof(oRoot.ReadValue("centerx", ""));
    m_dCenterY = VideoOverlay::Atof(oRoot.ReadValue("centery", ""));
}
