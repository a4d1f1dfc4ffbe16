#include "motion/CubicBezierCurvePath.h"

#include "config/DocumentSections.h"
#include "config/TryAppend.h"

namespace VideoOverlay {

CubicBezierCurvePath::~CubicBezierCurvePath() = default;

bool CubicBezierCurvePath::Parse(std::string_view timeText, std::string_view pointsText)
{
    if (timeText.empty() || pointsText.empty())
        return false;
    std::vector<BezierSegment>().swap(m_oSegments);
    AppendSegments(timeText);
    const size_t complete = SetControlPoints(pointsText);
    m_oSegments.erase(m_oSegments.begin() + static_cast<std::ptrdiff_t>(complete), m_oSegments.end());
    return !m_oSegments.empty();
}

// One segment per pair of consecutive times, with all control points (0, 0).
void CubicBezierCurvePath::AppendSegments(std::string_view timeText)
{
    ValueListReader reader(timeText, kBezierTimeList);
    ValueGroup time;
    if (!reader.ReadGroup(time))
        return;
    for (double start = time[0]; reader.ReadGroup(time); start = time[0])
        TryAppend(m_oSegments, BezierSegment{.m_dStartTime = start, .m_dEndTime = time[0]});
}

// Reads no more points than the segments need; returns how many leading segments got
// all four of their points.
size_t CubicBezierCurvePath::SetControlPoints(std::string_view pointsText) noexcept
{
    const size_t needed = 3 * m_oSegments.size() + 1;
    ValueListReader reader(pointsText, kBezierPointsList);
    size_t count = 0;
    for (ValueGroup point; count < needed && reader.ReadGroup(point); ++count)
        SetControlPoint(count, point[0], point[1]);
    return count == 0 ? 0 : (count - 1) / 3;
}

// Point index belongs to segment index / 3 as P0, P1 or P2, and a P0 is also the end
// point P3 of the segment before. index is at most 3 × the segment count.
void CubicBezierCurvePath::SetControlPoint(size_t index, double x, double y) noexcept
{
    const size_t k = index / 3;
    switch (index % 3) {
    case 0:
        if (k > 0) {
            m_oSegments[k - 1].m_dP3X = x;
            m_oSegments[k - 1].m_dP3Y = y;
        }
        if (k < m_oSegments.size()) {
            m_oSegments[k].m_dP0X = x;
            m_oSegments[k].m_dP0Y = y;
        }
        break;
    case 1:
        m_oSegments[k].m_dP1X = x;
        m_oSegments[k].m_dP1Y = y;
        break;
    default:
        m_oSegments[k].m_dP2X = x;
        m_oSegments[k].m_dP2Y = y;
        break;
    }
}

void CubicBezierCurvePath::Evaluate(double t, double& x, double& y) const
{
    for (const BezierSegment& k : m_oSegments) {
        if (t == k.m_dStartTime) {
            x = k.m_dP0X;
            y = k.m_dP0Y;
            return;
        }
        if (t < k.m_dStartTime || t >= k.m_dEndTime)
            continue;
        const double u = (t - k.m_dStartTime) / (k.m_dEndTime - k.m_dStartTime);
        const double s = 1.0 - u;
        x = s * s * s * k.m_dP0X + 3.0 * u * s * s * k.m_dP1X + 3.0 * u * u * s * k.m_dP2X + u * u * u * k.m_dP3X;
        y = s * s * s * k.m_dP0Y + 3.0 * u * s * s * k.m_dP1Y + 3.0 * u * u * s * k.m_dP2Y + u * u * u * k.m_dP3Y;
        return;
    }
}

} // namespace VideoOverlay
