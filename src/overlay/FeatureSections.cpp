// Section readers of the features that have no file of their own yet. Each reader finds
// its own element; a feature whose reader leaves it off takes no part in SetTime or
// DrawFrame.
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

int32_t CVideoOverlay::LoadVideoCompose(XmlUtils::CXmlNode& oRoot)
{
    HasSection(oRoot, "VideoComposeBegin");
    HasSection(oRoot, "VideoComposeEnd");
    return 0;
}
