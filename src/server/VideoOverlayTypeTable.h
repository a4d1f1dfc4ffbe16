// The one description of IVideoOverlay's automation surface: the methods in interface
// order with their dispatch identifiers and parameters, and the names of the type
// library. IDispatch's name lookup reads it, the Linux type library is made from it, and
// a test holds it against the Windows type library compiled from the IDL.
#pragma once

#include "server/DispatchTable.h"

#include <orbel/VideoOverlay.h>

namespace VideoOverlayTypes {

inline constexpr CDispatchParameter kSetXMLParameters[] = {{OLESTR("XML"), VT_BSTR}};
inline constexpr CDispatchParameter kSetTimeParameters[] = {{OLESTR("Time"), VT_R8}};
inline constexpr CDispatchParameter kDrawFrameParameters[] = {{OLESTR("pFrame"), VT_UNKNOWN},
                                                              {OLESTR("pRefFrame"), VT_UNKNOWN}};

inline constexpr CDispatchMethod kMethods[] = {
    {OLESTR("SetXML"), DISPID_VideoOverlay_SetXML, kSetXMLParameters, 1},
    {OLESTR("SetTime"), DISPID_VideoOverlay_SetTime, kSetTimeParameters, 1},
    {OLESTR("DrawFrame"), DISPID_VideoOverlay_DrawFrame, kDrawFrameParameters, 2},
};

inline constexpr const OLECHAR* kLibraryName = OLESTR("OrbelVideoOverlay");
inline constexpr const OLECHAR* kLibraryHelp = OLESTR("OrbelVideoOverlay 1.0 Type Library");
inline constexpr WORD kMajorVersion = 1;
inline constexpr WORD kMinorVersion = 0;
inline constexpr const OLECHAR* kInterfaceName = OLESTR("IVideoOverlay");
inline constexpr const OLECHAR* kClassName = OLESTR("CVideoOverlay");

} // namespace VideoOverlayTypes
