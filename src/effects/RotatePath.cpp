#include "effects/RotatePath.h"

#include "config/DocumentSections.h"
#include "config/TryAppend.h"

namespace VideoOverlay {

CRotatePath::~CRotatePath() = default;

bool CRotatePath::Parse(std::string_view text)
{
    std::vector<RotateKeyframe>().swap(m_oKeyframes);
    ValueListReader reader(text, kRotateUnitsList);
    for (ValueGroup group; reader.ReadGroup(group);)
        TryAppend(m_oKeyframes, RotateKeyframe{group[0], group[1]});
    return !m_oKeyframes.empty();
}

namespace {

// From a at f = 0 to b at f = 1 the shorter way; a difference of exactly 180 degrees
// goes directly. The result may leave 0 ... 360.
double TurnShortWay(double a, double b, double f)
{
    if (b == a)
        return b;
    if (b > a)
        return b - a <= 180.0 ? a + (b - a) * f : a - (a + 360.0 - b) * f;
    return a - b <= 180.0 ? a + (b - a) * f : a + (b + 360.0 - a) * f;
}

} // namespace

double CRotatePath::Evaluate(double t) const
{
    for (size_t i = 0; i + 1 < m_oKeyframes.size(); ++i) {
        const RotateKeyframe& k0 = m_oKeyframes[i];
        const RotateKeyframe& k1 = m_oKeyframes[i + 1];
        if (k0.m_dTime == t)
            return k0.m_dAngle;
        if (k0.m_dTime < t && k1.m_dTime > t)
            return TurnShortWay(k0.m_dAngle, k1.m_dAngle, (t - k0.m_dTime) / (k1.m_dTime - k0.m_dTime));
    }
    return 0.0;
}

} // namespace VideoOverlay
