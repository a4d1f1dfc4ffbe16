// The "VideoComposeBegin" and "VideoComposeEnd" reader: each section gives its
// transition a whole length ("Time", read as an integer) and an effect number. It runs
// in every configuration: without the sections the processors are set up with lengths
// and numbers 0.
#include "config/Numbers.h"
#include "overlay/VideoOverlay.h"
#include "xml/XmlNode.h"

namespace {

void ReadComposeSection(XmlUtils::CXmlNode& oRoot, const char* sName, double& dLength, int32_t& nEffectId)
{
    XmlUtils::CXmlNode oSection;
    if (!oRoot.FindChild(sName, oSection))
        return;
    dLength = VideoOverlay::Atoi(oSection.ReadAttribute("Time", ""));
    nEffectId = VideoOverlay::Atoi(oSection.ReadAttribute("effectid", ""));
}

} // namespace

int32_t CVideoOverlay::LoadVideoCompose(XmlUtils::CXmlNode& oRoot)
{
    double dBeginLength = 0.0;
    double dEndLength = 0.0;
    int32_t nBeginEffectId = 0;
    int32_t nEndEffectId = 0;
    ReadComposeSection(oRoot, "VideoComposeBegin", dBeginLength, nBeginEffectId);
    ReadComposeSection(oRoot, "VideoComposeEnd", dEndLength, nEndEffectId);
    // A processor that cannot be set up leaves the transitions off; the result stays 0.
    m_oComposeEffect.LoadSections(dBeginLength, dEndLength, nBeginEffectId, nEndEffectId, m_dStartTime,
                                  m_dEndTime);
    return 0;
}
