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

int32_t CVideoOverlay::ScaleRefFrame()
{
    return 0;
}

