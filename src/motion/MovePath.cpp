/*
 * Turns a keyframe list into centre positions: Parse replaces the list, and Evaluate scans it from
 * the front on each call, so times may come in any order.
 */
#include "motion/MovePath.h"

#include "config/DocumentSections.h"
#include "config/TryAppend.h"

namespace VideoOverlay {

MovePath::~MovePath() = default;

bool MovePath::Parse(std::string_view text)
{
    Clear();
    ValueListReader reader(text, kMovePathList);
    for (ValueGroup group; reader.ReadGroup(group);)
        TryAppend(m_oKeyframes, MoveKeyframe{group[0], group[1], group[2]});
    m_nCurrent = 0;
    return true;
}

void MovePath::Evaluate(double t, double& x, double& y)
{
    if (m_oKeyframes.empty())
        return;
    // Stays -1 on an exact hit too, which returns before an interval is chosen.
    m_nCurrent = -1;
    for (size_t i = 0; i + 1 < m_oKeyframes.size(); ++i) {
        const MoveKeyframe& k = m_oKeyframes[i];
        if (t == k.m_dTime) {
            x = k.m_dX;
            y = k.m_dY;
            return;
        }
        if (k.m_dTime < t && t < m_oKeyframes[i + 1].m_dTime) {
            m_nCurrent = static_cast<int32_t>(i);
            break;
        }
    }
    if (m_nCurrent < 0)
        return;
    const MoveKeyframe& a = m_oKeyframes[static_cast<size_t>(m_nCurrent)];
    const MoveKeyframe& b = m_oKeyframes[static_cast<size_t>(m_nCurrent) + 1];
    // The strict comparisons above keep the divisor positive; x going from 10 at time 0 to 30 at
    // time 4 gives h = 0.25, x = 15 at time 1.
    const double h = (t - a.m_dTime) / (b.m_dTime - a.m_dTime);
    x = (b.m_dX - a.m_dX) * h + a.m_dX;
    y = (b.m_dY - a.m_dY) * h + a.m_dY;
}

void MovePath::Clear() noexcept
{
    // clear() would keep the capacity; the swapped-out temporary frees it.
    std::vector<MoveKeyframe>().swap(m_oKeyframes);
    m_nCurrent = 0;
}

} // namespace VideoOverlay
