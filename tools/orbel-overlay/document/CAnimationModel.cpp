/*
 * Reads the document once into path objects, flags and time windows, then replays a sequence of
 * times over them. The flags decide which paths Evaluate asks, and one running state carries the
 * centre, scale and angle from each time to the next. The windows are not used in the evaluation;
 * they are kept for callers to read.
 */
#include "CAnimationModel.h"

#include "config/Numbers.h"
#include "xml/XmlNode.h"

using VideoOverlay::Atof;
using VideoOverlay::Atoi;

CAnimationModel::CAnimationModel(const std::string& sDocument)
{
    XmlUtils::CXmlNode root;
    // A document that does not load leaves the defaults: zero times and centre, and no motion.
    if (!root.LoadXmlText(sDocument))
        return;
    m_dStartTime = Atof(root.ReadValue("StartTime", ""));
    m_dEndTime = Atof(root.ReadValue("EndTime", ""));
    m_dCenterX = Atof(root.ReadValue("centerx", ""));
    m_dCenterY = Atof(root.ReadValue("centery", ""));
    XmlUtils::CXmlNode section;
    // The fixed angle is read even beside a path, but Evaluate replaces it at each time when the
    // path parsed.
    if (root.FindChild("Rotate", section)) {
        m_bRotatePath = m_oRotatePath.Parse(section.ReadAttribute("Units", ""));
        m_dAngle = Atof(section.ReadAttribute("Angle", ""));
    }
    if (root.FindChild("Scale", section)) {
        m_oScalePath.Parse(section.ReadAttribute("Units", ""));
        m_bScale = true;
    }
    if (root.FindChild("Move", section)) {
        m_oMovePath.Parse(section.ReadAttribute("Path", ""));
        m_bMove = true;
    }
    // Only a spiral is set up for evaluation; another preset leaves just its name. Either one
    // turns on the move flag, even without a Move section.
    if (root.FindChild("MovePreset", section)) {
        if (section.ReadAttribute("PresetName", "") == "Spiral") {
            const auto Read = [&](const char* name) { return Atoi(section.ReadAttribute(name, "")); };
            const int32_t begin = Read("TimeBegin"), end = Read("TimeEnd");
            m_oPreset.SetSpiral(begin, end, Read("CurlsCount"), Read("SpiralRadius"), Read("FromCenter"));
            m_oSpiral = AnimationWindow{static_cast<double>(begin), static_cast<double>(end), 0};
        } else {
            m_oOtherPreset = section.ReadAttribute("PresetName", "");
        }
        m_bMove = true;
    }
    if (root.FindChild("CubicBezierCurve", section))
        m_bBezier = m_oBezierPath.Parse(section.ReadAttribute("Time", ""), section.ReadAttribute("Points", ""));
    ReadTransitions(root);
}

void CAnimationModel::ReadTransitions(const XmlUtils::CXmlNode& root)
{
    // Lengths are whole time units, as the overlay reads them.
    const auto Read = [&](const char* name, int32_t& nLength, int32_t& nEffect) {
        // A missing section, or a length of zero or less, counts as no transition.
        XmlUtils::CXmlNode section;
        if (!root.FindChild(name, section))
            return false;
        nLength = Atoi(section.ReadAttribute("Time", ""));
        nEffect = Atoi(section.ReadAttribute("effectid", ""));
        return nLength > 0;
    };
    const double duration = m_dEndTime - m_dStartTime;
    int32_t length = 0, effect = 0;
    if (Read("VideoComposeBegin", length, effect))
        m_oBeginTransition = AnimationWindow{0.0, static_cast<double>(length), effect};
    // Counted from the overlay's start, not from the document's time zero: times 10 to 40 with a
    // length of 5 give the window 25 to 30.
    if (Read("VideoComposeEnd", length, effect))
        m_oEndTransition = AnimationWindow{duration - length, duration, effect};
}

std::vector<AnimationSample> CAnimationModel::Evaluate(std::span<const double> times) const
{
    std::vector<AnimationSample> samples;
    samples.reserve(times.size());
    // Declared outside the loop on purpose: a value no path sets at some time keeps what the
    // previous time left. A fresh state for each time would lose the spiral's sum.
    AnimationSample state{0.0, m_dCenterX, m_dCenterY, 1.0, m_dAngle};
    for (const double t : times) {
        state.m_dTime = t;
        if (m_bBezier)
            m_oBezierPath.Evaluate(t, state.m_dCenterX, state.m_dCenterY);
        // Evaluated after the Bezier curve and into the same centre, so a position set here
        // replaces the curve's.
        if (m_bMove)
            m_oMovePath.Evaluate(t, state.m_dCenterX, state.m_dCenterY);
        if (m_bScale)
            m_oScalePath.Evaluate(t, state.m_dScale);
        if (m_bRotatePath)
            state.m_dAngle = m_oRotatePath.Evaluate(t);
        int32_t dx = 0, dy = 0;
        // Offsets come last, on top of any path's centre. Where no path resets it they add up:
        // from 100, offsets of 3 and then 5 give 103 and 108.
        if (m_oPreset.Evaluate(t, dx, dy) == 1) {
            state.m_dCenterX += dx;
            state.m_dCenterY += dy;
        }
        samples.push_back(state);
    }
    return samples;
}
