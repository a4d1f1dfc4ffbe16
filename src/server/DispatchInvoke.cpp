/*
 * Routes an automation call to the overlay's interface: InvokeDispatchTable prepares the arguments
 * against the table, then the lambda passes them to Call, which picks the method by identifier.
 */
#include "server/DispatchInvoke.h"

#include "server/DispatchArguments.h"
#include "server/VideoOverlayTypeTable.h"

namespace {

HRESULT Call(IVideoOverlay& overlay, DISPID member, const CDispatchArguments& arguments)
{
    switch (member) {
    case DISPID_VideoOverlay_SetXML:
        // The BSTR still belongs to arguments, which frees it after the call returns.
        return overlay.SetXML(V_BSTR(&arguments[0]));
    case DISPID_VideoOverlay_SetTime:
        return overlay.SetTime(V_R8(&arguments[0]));
    // Prepare has already refused identifiers that the table lacks, so this branch is no catch-all
    // for unknown members.
    default:
        return overlay.DrawFrame(V_UNKNOWN(&arguments[0]), V_UNKNOWN(&arguments[1]));
    }
}

} // namespace

HRESULT InvokeVideoOverlay(IVideoOverlay& overlay, DISPID dispIdMember, DISPPARAMS* pDispParams,
                           VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr)
{
    return InvokeDispatchTable(VideoOverlayTypes::kMethods, dispIdMember, pDispParams, pVarResult, pExcepInfo,
                               puArgErr, [&](const CDispatchArguments& arguments) {
                                   return Call(overlay, dispIdMember, arguments);
                               });
}
