// The fault plan of the test build. The apartment model holds: points are reached on the
// thread that made the plan.
#include "MediaFaults.h"

namespace {

struct FaultPlan {
    LONG m_nNth = 0;
    HRESULT m_hr = S_OK;
    LONG m_nReached = 0;
    MediaFault m_nFired = MediaFault::None;
};

FaultPlan g_oPlan;

} // namespace

HRESULT MediaFaultPoint(MediaFault kind) noexcept
{
    if (++g_oPlan.m_nReached != g_oPlan.m_nNth)
        return S_OK;
    g_oPlan.m_nFired = kind;
    return g_oPlan.m_hr;
}

ORBEL_MEDIA_API void ORBEL_MEDIA_CALL OrbelMediaPlanFault(LONG nth, HRESULT hr)
{
    g_oPlan = FaultPlan{nth, hr, 0, MediaFault::None};
}

ORBEL_MEDIA_API LONG ORBEL_MEDIA_CALL OrbelMediaFaultPoints() { return g_oPlan.m_nReached; }

ORBEL_MEDIA_API LONG ORBEL_MEDIA_CALL OrbelMediaFaultFired() { return static_cast<LONG>(g_oPlan.m_nFired); }
