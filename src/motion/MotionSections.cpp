// The readers of the motion sections: "Move", "MovePreset" and "CubicBezierCurve". None
// of them creates a component, so each returns 0.
#include "config/Numbers.h"
#include "overlay/VideoOverlay.h"
#include "xml/XmlNode.h"

#include <string>

int32_t CVideoOverlay::LoadMove(XmlUtils::CXmlNode& oRoot)
{
    XmlUtils::CXmlNode oSection;
    if (!oRoot.FindChild("Move", oSection)) {
        // "MovePreset" may switch the path on without a "Move": an earlier document's
        // keyframes must not come back to life then.
        m_oMovePath.Clear();
        return 0;
    }
    // Stored for the document's sake; every evaluation interpolates linearly.
    m_nInterpolation = VideoOverlay::Atoi(oSection.ReadAttribute("TypeInterpolation", ""));
    m_oMovePath.Parse(oSection.ReadAttribute("Path", ""));
    // On whatever Parse made: a path without keyframes never moves the centre.
    m_bMove = true;
    return 0;
}

int32_t CVideoOverlay::LoadMovePreset(XmlUtils::CXmlNode& oRoot)
{
    XmlUtils::CXmlNode oSection;
    if (!oRoot.FindChild("MovePreset", oSection))
        return 0;
    if (oSection.ReadAttribute("PresetName", "") == "Spiral") {
        const auto Read = [&](const char* sName) { return VideoOverlay::Atoi(oSection.ReadAttribute(sName, "")); };
        const int32_t nSpiralRadius = Read("SpiralRadius");
        const int32_t nCurlsCount = Read("CurlsCount");
        const int32_t nTimeEnd = Read("TimeEnd");
        const int32_t nTimeBegin = Read("TimeBegin");
        const int32_t nFromCenter = Read("FromCenter");
        m_oPreset.SetSpiral(nTimeBegin, nTimeEnd, nCurlsCount, nSpiralRadius, nFromCenter);
    }
    // Any preset name switches the move path on, with whatever keyframes it holds.
    m_bMove = true;
    return 0;
}

int32_t CVideoOverlay::LoadCubicBezierCurve(XmlUtils::CXmlNode& oRoot)
{
    XmlUtils::CXmlNode oSection;
    if (!oRoot.FindChild("CubicBezierCurve", oSection)) {
        m_bBezier = false;
        return 0;
    }
    const std::string sPoints = oSection.ReadAttribute("Points", "");
    const std::string sTime = oSection.ReadAttribute("Time", "");
    m_bBezier = m_oBezierPath.Parse(sTime, sPoints);
    return 0;
}
