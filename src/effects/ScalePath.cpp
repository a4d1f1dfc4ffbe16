/*
 * Keeps the keyframes in text order and scans them from the start on each evaluation, so the first
 * match wins when times repeat or run backwards.
 */
#include "effects/ScalePath.h"

#include "config/DocumentSections.h"
#include "config/TryAppend.h"

namespace VideoOverlay {

ScalePath::~ScalePath() = default;

bool ScalePath::Parse(std::string_view text)
{
    std::vector<ScaleKeyframe>().swap(m_oKeyframes);
    ValueListReader reader(text, kScaleUnitsList);
    for (ValueGroup group; reader.ReadGroup(group);)
        TryAppend(m_oKeyframes, ScaleKeyframe{group[0], group[1]});
    m_nCurrent = 0;
    return true;
}

void ScalePath::Evaluate(const double& t, double& factor)
{
    if (m_oKeyframes.empty())
        return;
    // Stays -1 on an exact keyframe hit too, which returns before an interval is chosen.
    m_nCurrent = -1;
    for (size_t i = 0; i + 1 < m_oKeyframes.size(); ++i) {
        if (t == m_oKeyframes[i].m_dTime) {
            factor = m_oKeyframes[i].m_dFactor;
            return;
        }
        // Both comparisons are strict, so the chosen interval has a positive length and the
        // division below cannot be by zero.
        if (m_oKeyframes[i].m_dTime < t && t < m_oKeyframes[i + 1].m_dTime) {
            m_nCurrent = static_cast<int32_t>(i);
            break;
        }
    }
    if (m_nCurrent < 0)
        return;
    const ScaleKeyframe& a = m_oKeyframes[static_cast<size_t>(m_nCurrent)];
    const ScaleKeyframe& b = m_oKeyframes[static_cast<size_t>(m_nCurrent) + 1];
    // Example: from 1.0 at time 0 to 0.5 at time 10, t = 4 gives -0.5 * 4 / 10 + 1.0 = 0.8.
    factor = ((b.m_dFactor - a.m_dFactor) * (t - a.m_dTime)) / (b.m_dTime - a.m_dTime) + a.m_dFactor;
}

} // namespace VideoOverlay
