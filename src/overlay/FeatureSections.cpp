// Section readers and drawing stages of the features. Each reader finds its own
// element; a feature whose reader leaves it off takes no part in SetTime or DrawFrame.
#include "config/Numbers.h"
#include "overlay/VideoOverlay.h"
#include "xml/XmlNode.h"

namespace {

bool HasSection(XmlUtils::CXmlNode& oRoot, const char* sName)
{
    XmlUtils::CXmlNode oSection;
    return oRoot.FindChild(sName, oSection);
}

} // namespace

int32_t CVideoOverlay::LoadRotate(XmlUtils::CXmlNode& oRoot)
{
    HasSection(oRoot, "Rotate");
    return 0;
}

int32_t CVideoOverlay::LoadChromokeySetting(XmlUtils::CXmlNode& oRoot)
{
    HasSection(oRoot, "ChromokeySetting");
    return 0;
}

int32_t CVideoOverlay::LoadScale(XmlUtils::CXmlNode& oRoot)
{
    HasSection(oRoot, "Scale");
    return 0;
}

int32_t CVideoOverlay::LoadMove(XmlUtils::CXmlNode& oRoot)
{
    HasSection(oRoot, "Move");
    return 0;
}

int32_t CVideoOverlay::LoadMovePreset(XmlUtils::CXmlNode& oRoot)
{
    HasSection(oRoot, "MovePreset");
    return 0;
}

int32_t CVideoOverlay::LoadCubicBezierCurve(XmlUtils::CXmlNode& oRoot)
{
    HasSection(oRoot, "CubicBezierCurve");
    return 0;
}

int32_t CVideoOverlay::LoadVideoCompose(XmlUtils::CXmlNode& oRoot)
{
    HasSection(oRoot, "VideoComposeBegin");
    HasSection(oRoot, "VideoComposeEnd");
    return 0;
}

int32_t CVideoOverlay::LoadAlphaTransparency(XmlUtils::CXmlNode& oRoot)
{
    // An absent value reads as 0: the level is then on, at 0.
    m_nAlpha = 255;
    m_bAlpha = false;
    m_nAlpha = VideoOverlay::Atoi(oRoot.ReadValue("AlphaTransparency", ""));
    if (m_nAlpha != 255)
        m_bAlpha = true;
    return 0;
}

int32_t CVideoOverlay::ScaleRefFrame()
{
    return 0;
}

int32_t CVideoOverlay::BuildAlphaMask()
{
    return 0;
}

int32_t CVideoOverlay::DrawRotated()
{
    return 0;
}
