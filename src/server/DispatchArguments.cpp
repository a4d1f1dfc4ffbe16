/*
 * Turns the argument block of an automation call into typed arguments in parameter order. Prepare
 * checks the block's pointers and counts, lets PlaceArguments map each parameter to an index of
 * the block, looks the method up and then coerces argument by argument into the object's own
 * VARIANTs. Those counts must be checked first, because the slot array has a fixed size and the
 * placement loops rely on them. FillExcepInfo stands apart and serves the call once it has failed.
 */
#include "server/DispatchArguments.h"

#include "media/ComPtr.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT kNone = ~0u;
using Slots = UINT[CDispatchArguments::kMaxArguments];

const CDispatchMethod* FindMethod(DispatchTable methods, DISPID member)
{
    for (const CDispatchMethod& method : methods)
        if (method.nDispId == member)
            return &method;
    return nullptr;
}

UINT LargestParameterCount(DispatchTable methods)
{
    UINT largest = 0;
    for (const CDispatchMethod& method : methods)
        largest = std::max(largest, method.nParameters);
    // The cap keeps cArgs within the slot array, even for a table whose largest method declares
    // more than kMaxArguments parameters.
    return std::min(largest, CDispatchArguments::kMaxArguments);
}

void SetArgError(UINT* puArgErr, UINT index)
{
    if (puArgErr)
        *puArgErr = index;
}

// slots[k]: the index in the parameter block of parameter k's argument; params.cArgs is
// at most kMaxArguments.
HRESULT PlaceArguments(const DISPPARAMS& params, Slots& slots, UINT* puArgErr)
{
    for (UINT& slot : slots)
        slot = kNone;
    const UINT count = params.cArgs;
    for (UINT i = 0; i < params.cNamedArgs; ++i) {
        const DISPID id = params.rgdispidNamedArgs[i];
        // A property put names its value by DISPID_PROPERTYPUT, which is negative and so would
        // fail the range check below. Prepare has ensured cNamedArgs <= cArgs, so count is at
        // least 1 here and count - 1 cannot wrap.
        const bool put = i == 0 && id == DISPID_PROPERTYPUT;
        if (!put && (id < 0 || static_cast<UINT>(id) >= count)) {
            SetArgError(puArgErr, i);
            return DISP_E_PARAMNOTFOUND;
        }
        const UINT parameter = put ? count - 1 : static_cast<UINT>(id);
        if (slots[parameter] != kNone) {
            SetArgError(puArgErr, i);
            return DISP_E_PARAMNOTFOUND;
        }
        slots[parameter] = i;
    }
    // With two positional arguments, index 1 goes to parameter 0 and index 0 to parameter 1. If
    // index 0 is named 0 instead, parameter 0 is taken and index 1 goes to parameter 1.
    UINT parameter = 0;
    // Positional arguments stand in reverse order, after the named ones.
    for (UINT index = count; index > params.cNamedArgs;) {
        --index;
        // This stops below count: the named arguments hold distinct slots, so one is free for each
        // positional argument.
        while (slots[parameter] != kNone)
            ++parameter;
        slots[parameter] = index;
    }
    return S_OK;
}

} // namespace

CDispatchArguments::CDispatchArguments() noexcept
{
    for (VARIANT& argument : m_oArguments)
        VariantInit(&argument);
}

CDispatchArguments::~CDispatchArguments()
{
    for (VARIANT& argument : m_oArguments)
        VariantClear(&argument);
}

HRESULT CDispatchArguments::Prepare(DispatchTable methods, DISPID member, DISPPARAMS* pDispParams,
                                    VARIANT* pVarResult, UINT* puArgErr) noexcept
{
    if (!pDispParams || (pDispParams->cArgs > 0 && !pDispParams->rgvarg) ||
        (pDispParams->cNamedArgs > 0 && !pDispParams->rgdispidNamedArgs))
        return DISP_E_BADVARTYPE;
    if (pDispParams->cArgs > LargestParameterCount(methods) || pDispParams->cNamedArgs > pDispParams->cArgs)
        return DISP_E_BADPARAMCOUNT;
    if (pVarResult)
        VariantInit(pVarResult);
    Slots slots;
    // Placement comes before the member lookup, so a bad named identifier is reported even when
    // the member is unknown.
    const HRESULT hr = PlaceArguments(*pDispParams, slots, puArgErr);
    if (FAILED(hr))
        return hr;
    const CDispatchMethod* method = FindMethod(methods, member);
    if (!method)
        return DISP_E_MEMBERNOTFOUND;
    // Equal counts also mean that PlaceArguments has filled every slot read below.
    if (pDispParams->cArgs != method->nParameters)
        return DISP_E_BADPARAMCOUNT;
    for (UINT k = 0; k < method->nParameters; ++k) {
        VariantClear(&m_oArguments[k]);
        if (FAILED(VariantChangeType(&m_oArguments[k], &pDispParams->rgvarg[slots[k]], 0,
                                     method->pParameters[k].vt))) {
            SetArgError(puArgErr, slots[k]);
            return DISP_E_TYPEMISMATCH;
        }
    }
    return S_OK;
}

void FillExcepInfo(HRESULT hr, EXCEPINFO& info) noexcept
{
    std::memset(&info, 0, sizeof info);
    info.scode = hr;
    ComPtr<IErrorInfo> error;
    // GetErrorInfo gives S_FALSE, a success code, when the thread has no error object, hence the
    // comparison with S_OK.
    if (GetErrorInfo(0, error.Put()) != S_OK || !error)
        return;
    error->GetSource(&info.bstrSource);
    error->GetDescription(&info.bstrDescription);
    error->GetHelpFile(&info.bstrHelpFile);
    error->GetHelpContext(&info.dwHelpContext);
}
