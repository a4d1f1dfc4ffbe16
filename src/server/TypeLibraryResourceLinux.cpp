// The server library's type library on Linux: its "resource 1", a data symbol that the
// platform's LoadTypeLib finds in the loaded file, made from the one type table.
#include "server/VideoOverlayTypeTable.h"

#include <array>
#include <cstddef>

namespace {

// Adds up the parameters at compile time, because the array that holds them needs a constant size:
// 1 for SetXML, 1 for SetTime and 2 for DrawFrame give 4.
constexpr std::size_t ParameterCount()
{
    std::size_t count = 0;
    for (const CDispatchMethod& method : VideoOverlayTypes::kMethods)
        count += method.nParameters;
    return count;
}

constexpr std::size_t kMethodCount = std::size(VideoOverlayTypes::kMethods);

// The type entries point into aFunctions and the function entries into aParameters, so a copy of
// this object would still point into the original's arrays.
struct CResourceTables {
    std::array<ORBEL_TYPELIB_PARAM, ParameterCount()> aParameters{};
    std::array<ORBEL_TYPELIB_FUNC, kMethodCount> aFunctions{};
    std::array<ORBEL_TYPELIB_TYPE, 2> aTypes{};

    constexpr CResourceTables()
    {
        std::size_t next = 0;
        for (std::size_t m = 0; m < kMethodCount; ++m) {
            const CDispatchMethod& method = VideoOverlayTypes::kMethods[m];
            // Taken before the inner loop moves next on, so it is the method's first slot: 0 for
            // SetXML, 1 for SetTime, 2 for DrawFrame.
            aFunctions[m] = {method.pszName, method.nDispId, &aParameters[next], method.nParameters};
            for (UINT p = 0; p < method.nParameters; ++p)
                aParameters[next++] = {method.pParameters[p].pszName, method.pParameters[p].vt};
        }
        aTypes[0] = {TKIND_DISPATCH, IID_IVideoOverlay, VideoOverlayTypes::kInterfaceName,
                     TYPEFLAG_FDUAL | TYPEFLAG_FDISPATCHABLE, aFunctions.data(), kMethodCount, 0};
        aTypes[1] = {TKIND_COCLASS, CLSID_CVideoOverlay, VideoOverlayTypes::kClassName, TYPEFLAG_FCANCREATE, nullptr,
                     0, 0};
    }
};

// Static storage keeps the tables' addresses valid for the exported resource below.
const CResourceTables g_oTables;

} // namespace

extern "C" ORBEL_PLATFORM_API const ORBEL_TYPELIB_RESOURCE OrbelTypeLibResource1 = {
    LIBID_OrbelVideoOverlay,     LOCALE_NEUTRAL,
    VideoOverlayTypes::kMajorVersion, VideoOverlayTypes::kMinorVersion,
    VideoOverlayTypes::kLibraryName,  VideoOverlayTypes::kLibraryHelp,
    g_oTables.aTypes.data(),     static_cast<UINT>(g_oTables.aTypes.size())};
