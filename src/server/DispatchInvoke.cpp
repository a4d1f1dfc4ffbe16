#include "server/DispatchInvoke.h"

#include "media/ComPtr.h"
#include "server/VideoOverlayTypeTable.h"

#include <cstring>

namespace {

constexpr UINT kMaxArguments = 2;
constexpr UINT kNone = ~0u;

// A coerced copy of one argument; cleared when it goes.
class CCoercedArgument {
public:
    CCoercedArgument() noexcept { VariantInit(&m_v); }
    CCoercedArgument(const CCoercedArgument&) = delete;
    CCoercedArgument& operator=(const CCoercedArgument&) = delete;
    ~CCoercedArgument() { VariantClear(&m_v); }

    HRESULT Coerce(VARIANT& argument, VARTYPE vt) noexcept
    {
        return VariantChangeType(&m_v, &argument, 0, vt);
    }
    const VARIANT& Get() const noexcept { return m_v; }

private:
    VARIANT m_v;
};

const CDispatchMethod* FindMethod(DISPID member)
{
    for (const CDispatchMethod& method : VideoOverlayTypes::kMethods)
        if (method.nDispId == member)
            return &method;
    return nullptr;
}

void SetArgError(UINT* puArgErr, UINT index)
{
    if (puArgErr)
        *puArgErr = index;
}

// slots[k]: the index in the parameter block of parameter k's argument.
HRESULT PlaceArguments(const DISPPARAMS& params, UINT (&slots)[kMaxArguments], UINT* puArgErr)
{
    for (UINT& slot : slots)
        slot = kNone;
    const UINT count = params.cArgs;
    for (UINT i = 0; i < params.cNamedArgs; ++i) {
        const DISPID id = params.rgdispidNamedArgs[i];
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
    UINT parameter = 0;
    // Positional arguments stand in reverse order, after the named ones.
    for (UINT index = count; index > params.cNamedArgs;) {
        --index;
        while (slots[parameter] != kNone)
            ++parameter;
        slots[parameter] = index;
    }
    return S_OK;
}

void FillExcepInfo(HRESULT hr, EXCEPINFO& info)
{
    std::memset(&info, 0, sizeof info);
    info.scode = hr;
    ComPtr<IErrorInfo> error;
    if (GetErrorInfo(0, error.Put()) != S_OK || !error)
        return;
    error->GetSource(&info.bstrSource);
    error->GetDescription(&info.bstrDescription);
    error->GetHelpFile(&info.bstrHelpFile);
    error->GetHelpContext(&info.dwHelpContext);
}

HRESULT Call(IVideoOverlay& overlay, DISPID member, const CCoercedArgument (&arguments)[kMaxArguments])
{
    switch (member) {
    case DISPID_VideoOverlay_SetXML:
        return overlay.SetXML(V_BSTR(&arguments[0].Get()));
    case DISPID_VideoOverlay_SetTime:
        return overlay.SetTime(V_R8(&arguments[0].Get()));
    default:
        return overlay.DrawFrame(V_UNKNOWN(&arguments[0].Get()), V_UNKNOWN(&arguments[1].Get()));
    }
}

} // namespace

HRESULT InvokeVideoOverlay(IVideoOverlay& overlay, DISPID dispIdMember, DISPPARAMS* pDispParams,
                           VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr)
{
    if (!pDispParams || (pDispParams->cArgs > 0 && !pDispParams->rgvarg) ||
        (pDispParams->cNamedArgs > 0 && !pDispParams->rgdispidNamedArgs))
        return DISP_E_BADVARTYPE;
    if (pDispParams->cArgs > kMaxArguments || pDispParams->cNamedArgs > pDispParams->cArgs)
        return DISP_E_BADPARAMCOUNT;
    if (pVarResult)
        VariantInit(pVarResult);
    UINT slots[kMaxArguments];
    HRESULT hr = PlaceArguments(*pDispParams, slots, puArgErr);
    if (FAILED(hr))
        return hr;
    const CDispatchMethod* method = FindMethod(dispIdMember);
    if (!method)
        return DISP_E_MEMBERNOTFOUND;
    if (pDispParams->cArgs != method->nParameters)
        return DISP_E_BADPARAMCOUNT;
    CCoercedArgument arguments[kMaxArguments];
    for (UINT k = 0; k < method->nParameters; ++k) {
        if (FAILED(arguments[k].Coerce(pDispParams->rgvarg[slots[k]], method->pParameters[k].vt))) {
            SetArgError(puArgErr, slots[k]);
            return DISP_E_TYPEMISMATCH;
        }
    }
    hr = Call(overlay, dispIdMember, arguments);
    if (FAILED(hr) && pExcepInfo)
        FillExcepInfo(hr, *pExcepInfo);
    return hr;
}
